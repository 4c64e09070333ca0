// A built-in picture: a width, a height and its pixels as 0x00BBGGRR values, row by row, or,
// for a picture of one colour (the working canvases), only that colour: a bitmap loaded from it
// is filled, and the catalogue keeps no megabytes of a single value. Pictures are painted by
// code at first use and never change afterwards; the game's bitmaps read them where they are
// until they draw on themselves. The painters make them without knowing the catalogue they end
// up in, which is why the type lives beside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace res {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // width * height values, 0x00BBGGRR, top row first
  std::optional<uint32_t> fill;  // instead of pixels: every pixel is this colour

  uint32_t At(int x, int y) const {
    return fill ? *fill : pixels[static_cast<size_t>(y) * width + x];
  }
};

}  // namespace res
