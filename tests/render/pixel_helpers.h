// Small pixel tools for the rendering and game-flow tests: scratch surfaces to draw references
// on, snapshots of whole surfaces, and the built-in pictures by number.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/raster/cdc.h"
#include "resources/picture.h"

// A surface of its own, to draw a reference picture with the same raster layer.
struct Scratch {
  Scratch(int width, int height, COLORREF fill) {
    bitmap.CreateBitmap(width, height, fill);
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
  }
  CBitmap bitmap;
  CDC dc;  // declared last: it lets go of the bitmap first
};

inline std::vector<COLORREF> Snapshot(const CBitmap& bitmap) {
  if (bitmap.IsEmpty()) return {};
  const COLORREF* bits = bitmap.Bits();
  return {bits, bits + static_cast<size_t>(bitmap.Width()) * bitmap.Height()};
}

inline COLORREF At(const CBitmap& bitmap, int x, int y) {
  if (x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height()) return CLR_INVALID;
  return bitmap.Bits()[static_cast<size_t>(y) * bitmap.Width() + x];
}

inline const res::Picture& Pic(int id) {
  static const res::Picture none;
  const res::Picture* picture = res::FindPicture(id);
  EXPECT_NE(picture, nullptr) << "picture " << id;
  return picture ? *picture : none;
}

// Counts the pixels of `area` (x, y, width, height) in which two surfaces differ; reports the
// first few of them. Pixels outside either surface are skipped.
inline int CountDifferences(const CBitmap& actual, const CBitmap& expected, int x0, int y0,
                            int width, int height, const std::string& what) {
  int differences = 0;
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) {
      const COLORREF a = At(actual, x, y);
      const COLORREF e = At(expected, x, y);
      if (a == CLR_INVALID || e == CLR_INVALID || a == e) continue;
      if (++differences <= 5) {
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is 0x" << std::hex << a
                      << ", expected 0x" << e;
      }
    }
  }
  return differences;
}
