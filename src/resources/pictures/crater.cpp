// The crater (picture 166) burnt into the battlefield where a shell hits the ground: a dark pit
// seen at a slant, a torn brown rim with its lit inner slope, and cracks running out through the
// earth. The impact point is at (10, 20) of the picture, so the pit sits left of the middle.
#include <algorithm>
#include <cmath>

#include "resources/pictures/canvas.h"
#include "resources/pictures/painters.h"
#include "resources/pictures/sprite_kit.h"

namespace res::paint {

Picture Crater() {
  Canvas c(38, 42, 0xFFFFFF);
  constexpr double cx = 16.0, cy = 24.0, a = 15.5, b = 10.5;
  for (int y = 0; y < 42; ++y)
    for (int x = 0; x < 38; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double ragged = 0.14 * (SmoothNoise(px * 0.5, py * 0.5, 166) - 0.5);
      const double e = std::hypot((px - cx) / a, (py - cy) / b) + ragged;
      if (e > 1.0) continue;
      uint32_t col;
      if (e > 0.78) {
        // The heaped rim: lit on its upper side, earth-brown, flecked with soil.
        const double lit = std::clamp(0.5 - (py - cy) / (2 * b), 0.0, 1.0);
        col = Mix(Rgb(92, 56, 28), Rgb(170, 116, 64), lit * (1.0 - (e - 0.78) * 2));
        if (Noise(x, y, 61) < 0.18) col = Mix(col, Rgb(60, 40, 22), 0.6);
      } else if (e > 0.58) {
        // The inner slope: the far side catches the light, the near side is in shadow.
        const double far = std::clamp(0.5 - (py - cy) / b, 0.0, 1.0);
        col = Mix(Rgb(40, 26, 16), Rgb(120, 78, 42), 1.0 - far);
      } else {
        // The scorched pit, darkest in its middle, with a few glowing embers.
        col = Mix(Rgb(8, 6, 6), Rgb(44, 30, 20), e / 0.58);
        if (Noise(x, y, 67) < 0.05 && e < 0.45) col = Rgb(230, 90, 20);
      }
      c.Set(x, y, Avoid(col));
    }
  // Short jagged cracks running out from the rim into the earth.
  struct Crack {
    double x0, y0, x1, y1, x2, y2;
  };
  static constexpr Crack kCracks[] = {{29, 19, 33, 17, 36, 18}, {29, 30, 32, 33, 34, 33},
                                      {4, 30, 3, 33, 1, 35},    {3, 20, 1, 18, 0, 19},
                                      {17, 34, 18, 37, 16, 40}, {10, 15, 9, 12, 7, 11},
                                      {23, 14, 25, 11, 24, 9}};
  for (const Crack& k : kCracks) {
    c.Line(k.x0, k.y0, k.x1, k.y1, 1.0, Rgb(40, 26, 16));
    c.Line(k.x1, k.y1, k.x2, k.y2, 1.0, Rgb(40, 26, 16));
  }
  Finish(c);
  return c.Take();
}

}  // namespace res::paint
