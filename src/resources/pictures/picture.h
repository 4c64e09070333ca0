// A built-in picture: a width, a height and its pixels as 0x00BBGGRR values, row by row.
// Pictures are painted by code at first use and never change afterwards; the game copies them
// into its own bitmaps before drawing on them. The painters make them without knowing the
// catalogue they end up in, which is why the type lives beside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace res {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // width * height values, 0x00BBGGRR, top row first

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace res
