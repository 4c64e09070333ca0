// The About picture and program icon (229): a round gun sight seen through a dark lens, with a
// black outer ring, a green and a red ring and a white cross, on a white ground.
#include <algorithm>
#include <cmath>

#include "resources/pictures/canvas.h"
#include "resources/pictures/painters.h"
#include "resources/pictures/sprite_kit.h"

namespace res::paint {

Picture AboutSight() {
  Canvas c(32, 32, 0xFFFFFF);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
      const double r = std::hypot(dx, dy);
      if (r > 15.6) continue;
      const double lit = std::clamp(0.5 - (dx + dy) / 44.0, 0.0, 1.0);
      uint32_t col;
      if (r > 13.0) {
        col = Mix(Rgb(4, 4, 6), Rgb(70, 72, 80), lit * (1 - std::abs(r - 14.3) / 1.3));
      } else if (r > 9.0 && r < 11.0) {
        col = Mix(Rgb(10, 110, 40), Rgb(90, 230, 110), lit);
      } else if (r > 4.8 && r < 6.6) {
        col = Mix(Rgb(150, 10, 20), Rgb(255, 90, 80), lit);
      } else {
        col = Mix(Rgb(40, 70, 96), Rgb(12, 20, 34), r / 13.0 * 0.6 + (1 - lit) * 0.4);  // the lens
      }
      // The cross hairs: two pixels wide through the centre, broken at the middle.
      const bool hair = (std::abs(dx) < 1.0 || std::abs(dy) < 1.0) && r < 13.0 && r > 2.0;
      if (hair) col = 0xFFFFFF;
      if (r < 1.5) col = Rgb(255, 40, 40);
      c.Set(x, y, col);
    }
  return c.Take();
}

}  // namespace res::paint
