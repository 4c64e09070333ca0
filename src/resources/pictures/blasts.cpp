// The three explosion frames (pictures 163, 164, 165): a small star-shaped flash, a medium
// fireball with rising tongues, and a large billowing fire with smoke. The game shows only the
// top-left 17 x 16 pixels of each, so every picture keeps a dense part of its flame there.
#include <algorithm>
#include <cmath>

#include "resources/pictures/canvas.h"
#include "resources/pictures/painters.h"
#include "resources/pictures/sprite_kit.h"

namespace res::paint {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr double kPi = 3.14159265358979;

// Heat below this leaves the pixel see-through.
constexpr double kCutoff = 0.06;

template <class HeatFn>
Picture Flame(int w, int h, HeatFn heat) {
  Canvas c(w, h, kWhite);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double t = heat(x + 0.5, y + 0.5);
      if (t > kCutoff) c.Set(x, y, FireColor((t - kCutoff) / (1 - kCutoff)));
    }
  Finish(c);
  return c.Take();
}

}  // namespace

Picture Blast1() {
  // A flash: a hot core with eight uneven spikes.
  return Flame(19, 19, [](double x, double y) {
    const double dx = x - 9.5, dy = y - 9.0;
    const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    const double spikes = std::pow(std::abs(std::cos(a * 4.0 + 0.3)), 6.0);
    const double reach =
        4.2 + 5.0 * spikes * (0.7 + 0.3 * Noise(static_cast<int>((a + kPi) * 4), 0, 163));
    return std::clamp(1.0 - r / reach, 0.0, 1.0) * 1.15;
  });
}

Picture Blast2() {
  // A fireball low in the picture whose tongues lick up and to the left.
  return Flame(23, 31, [](double x, double y) {
    const double dx = x - 11.0, dy = y - 17.0;
    const double lift = std::max(0.0, -dy) / 14.0;  // 0 at the centre, 1 at the top
    const double sway = std::sin(y * 0.55) * 2.0 * lift;
    const double wobble = SmoothNoise(x * 0.35, y * 0.3, 164) - 0.5;
    const double spread = 8.5 - 3.5 * lift * lift;
    const double r = std::hypot((dx - sway + lift * 2.0) / spread, dy / (dy < 0 ? 15.5 : 9.0));
    const double tongues = 0.25 * std::sin(x * 1.3 + y * 0.4) * lift;
    return std::clamp(1.05 - r + wobble * 0.55 + tongues, 0.0, 1.0);
  });
}

Picture Blast3() {
  // A billowing fire: several lobes round a hot heart, darkening to smoke at the edges.
  return Flame(43, 48, [](double x, double y) {
    struct Lobe {
      double cx, cy, r, hot;
    };
    static constexpr Lobe kLobes[] = {{19, 22, 14, 1.0}, {10, 11, 9, 0.8},  {24, 9, 9, 0.7},
                                      {32, 20, 9, 0.7},  {11, 30, 9, 0.65}, {28, 35, 10, 0.6},
                                      {19, 40, 7, 0.5},  {35, 34, 6, 0.45}, {6, 20, 7, 0.7}};
    double best = 0;
    for (const Lobe& l : kLobes) {
      const double d = std::hypot(x - l.cx, y - l.cy) / l.r;
      best = std::max(best, (1.0 - d) * l.hot);
    }
    const double churn = SmoothNoise(x * 0.28, y * 0.28, 165) - 0.5;
    // Keep the cloud round inside its picture rather than filling the box.
    const double envelope =
        std::clamp(1.6 - 1.45 * std::hypot((x - 20) / 21.5, (y - 23) / 24.0), 0.0, 1.0);
    return std::clamp((best * 1.35 + churn * 0.5 + 0.08) * envelope, 0.0, 1.0);
  });
}

}  // namespace res::paint
