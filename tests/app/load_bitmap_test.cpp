// Loading a built-in picture: every picture the program knows must come out of LoadBitmap pixel
// for pixel, whether it is read in place, copied or filled with its one colour, each colour already
// without the high byte a pixel never carries. (That a load counts as a change for the copy caches
// is checked with the caches.)
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "app/game_resources.h"
#include "render/raster/gdi_objects.h"
#include "render/raster/picture_source.h"
#include "resources/picture.h"

namespace {

TEST(LoadBitmap, EveryPictureArrivesPixelForPixel) {
  ASSERT_FALSE(res::PictureIds().empty());
  const IPictureSource* before = GetPictureSource();
  SetPictureSource(&GameResources());
  for (int id : res::PictureIds()) {
    SCOPED_TRACE("picture " + std::to_string(id));
    const res::Picture* picture = res::FindPicture(id);
    ASSERT_NE(picture, nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(static_cast<UINT>(id)));
    ASSERT_EQ(bitmap.Width(), picture->width);
    ASSERT_EQ(bitmap.Height(), picture->height);
    size_t mismatches = 0, firstMismatch = 0;
    const COLORREF* bits = std::as_const(bitmap).Bits();
    for (size_t i = 0; i < static_cast<size_t>(picture->width) * picture->height; ++i) {
      // What the per-pixel copy made of it: the picture's colour without its high byte.
      const int x = static_cast<int>(i % picture->width), y = static_cast<int>(i / picture->width);
      if (bits[i] != (picture->At(x, y) & 0x00FFFFFFu)) {
        if (mismatches++ == 0) firstMismatch = i;
      }
    }
    EXPECT_EQ(mismatches, 0u) << "first at x " << firstMismatch % picture->width << " y "
                              << firstMismatch / picture->width;
  }
  SetPictureSource(before);
}

}  // namespace
