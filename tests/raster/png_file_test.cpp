// The PNG writer: every channel of every pixel reads back exactly, whatever the size, and a
// bitmap that cannot be written is an error rather than a broken file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "render/raster/gdi_objects.h"
#include "render/raster/png_file.h"
#include "support/png_reader.h"

namespace {

TEST(PngFile, EveryPixelReadsBackExactly) {
  const std::string path = ::testing::TempDir() + "/png_file_test.png";
  // Odd sizes (rows of no particular alignment) and colours that tell the channels apart;
  // the high byte of a COLORREF is not part of the colour.
  for (const auto& [w, h] :
       {std::pair{1, 1}, std::pair{3, 2}, std::pair{1, 7}, std::pair{257, 3}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    CBitmap bitmap;
    bitmap.CreateBitmap(w, h, 0);
    std::vector<COLORREF> expected;
    for (int i = 0; i < w * h; ++i) {
      const COLORREF c = RGB((i * 7) & 255, 255 - (i & 255), (i * 31 + 1) & 255);
      bitmap.Bits()[i] = c | (i % 2 ? 0xAB000000u : 0u);
      expected.push_back(c);
    }
    ASSERT_TRUE(WritePngFile(bitmap, path));
    int rw = 0, rh = 0;
    EXPECT_EQ(ReadPngFile(path, rw, rh), expected);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
  }
  std::remove(path.c_str());
}

TEST(PngFile, WhatCannotBeWrittenIsAnError) {
  CBitmap bitmap;
  bitmap.CreateBitmap(2, 2, 0);
  EXPECT_FALSE(WritePngFile(bitmap, ::testing::TempDir() + "/no such dir/f.png"));
  CBitmap empty;
  const std::string path = ::testing::TempDir() + "/png_file_empty.png";
  EXPECT_FALSE(WritePngFile(empty, path));
  EXPECT_FALSE(std::ifstream(path).good());
}

}  // namespace
