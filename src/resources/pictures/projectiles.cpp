// The cannon ball (picture 178) and the alien fireball (picture 211). The ball stands on a
// yellow square because its copies skip yellow, not white; white is free there and makes its
// highlight.
#include <algorithm>
#include <cmath>

#include "resources/pictures/canvas.h"
#include "resources/pictures/painters.h"
#include "resources/pictures/sprite_kit.h"

namespace res::paint {

Picture Ball() {
  constexpr uint32_t kYellow = 0x00FFFF;
  Canvas c(14, 14, kYellow);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 14; ++x) {
      const double dx = x + 0.5 - 7.0, dy = y + 0.5 - 7.0;
      const double r = std::hypot(dx, dy);
      if (r > 6.6) continue;
      // Cast iron lit from the upper left, with a thin dark rim.
      const double nz = std::sqrt(std::max(0.0, 1.0 - (r / 6.6) * (r / 6.6)));
      const double lit = std::clamp(-0.5 * dx / 6.6 - 0.55 * dy / 6.6 + 0.65 * nz, 0.0, 1.0);
      uint32_t col = Mix(Rgb(6, 6, 8), Rgb(96, 100, 110), lit * lit);
      if (r > 5.8) col = Rgb(4, 4, 4);
      if (std::hypot(dx + 2.2, dy + 2.4) < 1.1) col = 0xFFFFFF;
      c.Set(x, y, col);
    }
  Finish(c, kYellow);
  return c.Take();
}

Picture Fireball() {
  Canvas c(10, 10, 0xFFFFFF);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const double r = std::hypot(x + 0.5 - 5.0, y + 0.5 - 5.0);
      if (r > 4.9) continue;
      // A white-yellow core a little off centre towards the direction of flight (down).
      const double core = std::hypot(x + 0.5 - 5.2, y + 0.5 - 5.8);
      c.Set(x, y, FireColor(std::clamp(1.05 - core / 4.6, 0.0, 1.0) * 0.8 + 0.2));
    }
  Finish(c);
  return c.Take();
}

}  // namespace res::paint
