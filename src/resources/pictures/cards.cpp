// The alien cards (pictures 191 and 190): a night-sky card with the flying saucer on it and a
// ring in its corner, red while alien help is not earned, green once it is.
#include <cmath>

#include "resources/pictures/canvas.h"
#include "resources/pictures/painters.h"
#include "resources/pictures/saucer.h"
#include "resources/pictures/sprite_kit.h"

namespace res::paint {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kW = 54, kH = 64;

Picture Card(uint32_t ringLight, uint32_t ringDark) {
  Canvas c(kW, kH, kWhite);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double d = RoundRectDistance(x + 0.5, y + 0.5, 0, 0, kW, kH, 7);
      if (d > -0.2) continue;
      uint32_t col;
      if (d > -1.2) {
        col = Rgb(30, 26, 54);  // the card's dark edge
      } else if (d > -3.4) {
        col = Mix(Rgb(236, 206, 120), Rgb(170, 120, 40), (y + x * 0.3) / 80.0);  // gilt border
      } else if (d > -4.4) {
        col = Rgb(60, 40, 30);
      } else {
        // Night sky, deep blue at the top to violet at the horizon.
        col = Mix(Rgb(16, 20, 62), Rgb(86, 40, 118), y / static_cast<double>(kH));
        if (Noise(x, y, 191) < 0.02) col = Mix(col, Rgb(250, 246, 220), 0.85);  // stars
      }
      c.Set(x, y, col);
    }
  // A pale tractor beam under the saucer.
  for (int y = 34; y < kH - 6; ++y)
    for (int x = 6; x < kW - 6; ++x) {
      const double half = 5 + (y - 34) * 0.45;
      if (std::abs(x + 0.5 - 27) < half && c.Get(x, y) != kWhite)
        c.Set(x, y, Mix(c.Get(x, y), Rgb(200, 255, 220), 0.42 - (y - 34) * 0.012));
    }
  // The saucer itself.
  Stamp(c, PaintSaucer(44), 5, 22);
  // The ring in the top right corner, shaded like a glossy bead.
  constexpr double cx = 41.5, cy = 11.5;
  for (int y = 2; y < 22; ++y)
    for (int x = 31; x < 52; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d > 8.5) continue;
      if (d > 7.5 || (d < 4.5 && d > 3.5)) {
        c.Set(x, y, Rgb(20, 20, 30));
      } else if (d >= 4.5) {
        const double lit = ((cx - x - 0.5) + (cy - y - 0.5)) / 16.0 + 0.5;
        uint32_t col = Mix(ringDark, ringLight, lit);
        if (std::abs(d - 6.0) < 0.6 && lit > 0.75) col = Mix(col, Rgb(255, 255, 255), 0.55);
        c.Set(x, y, col);
      }
    }
  Finish(c);
  return c.Take();
}

}  // namespace

Picture CardOff() {
  return Card(Rgb(255, 110, 96), Rgb(160, 10, 16));
}

Picture CardOn() {
  return Card(Rgb(130, 255, 120), Rgb(14, 130, 40));
}

}  // namespace res::paint
