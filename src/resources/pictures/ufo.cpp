// The flying saucer (picture 203) of the alien strike, and the same saucer at the small size the
// alien cards show. Shaded metal hull, a glass dome with its pilot, a ring of lamps.
#include <algorithm>
#include <cmath>

#include "resources/pictures/canvas.h"
#include "resources/pictures/painters.h"
#include "resources/pictures/saucer.h"
#include "resources/pictures/sprite_kit.h"

namespace res::paint {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// The saucer in its own units: a 104 x 50 box. Returns white where the saucer is not.
uint32_t SaucerAt(double u, double v) {
  const auto inEllipse = [&](double cx, double cy, double a, double b, double* nx, double* ny) {
    *nx = (u - cx) / a;
    *ny = (v - cy) / b;
    return *nx * *nx + *ny * *ny <= 1.0;
  };
  double nx, ny;
  // Lamps round the rim, in three colours.
  for (int k = 0; k < 7; ++k) {
    const double lx = 16.0 + k * 12.0, ly = 31.0 - 1.6 * std::abs(k - 3) * 0.5;
    const double d = std::hypot(u - lx, v - ly);
    if (d < 2.8) {
      static constexpr uint32_t kLamps[] = {Rgb(255, 226, 60), Rgb(255, 80, 70), Rgb(90, 230, 255)};
      const uint32_t lamp = kLamps[k % 3];
      return d < 1.2 ? Mix(lamp, Rgb(255, 255, 240), 0.7) : lamp;
    }
  }
  // The glass dome with a little green pilot inside.
  if (v < 24 && inEllipse(52, 24, 21, 19, &nx, &ny)) {
    const double headX = (u - 52) / 6.5, headY = (v - 15) / 6.0;
    if (headX * headX + headY * headY <= 1.0) {
      const bool eye = std::hypot(u - 49.5, v - 14.5) < 1.6 || std::hypot(u - 54.5, v - 14.5) < 1.6;
      return eye ? Rgb(20, 24, 30)
                 : Mix(Rgb(120, 220, 90), Rgb(40, 120, 50), (headX + headY + 2) / 4);
    }
    if (std::hypot((u - 52) / 10.0, (v - 25) / 5.0) < 1.0) return Rgb(70, 150, 70);  // shoulders
    const double glint = std::hypot(nx + 0.45, ny + 0.55);
    if (glint < 0.14) return Rgb(236, 246, 255);
    return Mix(Rgb(180, 230, 250), Rgb(60, 110, 170),
               std::clamp((nx + 1.6 - ny * 0.3) / 2.6, 0.0, 1.0));
  }
  // The belly with its glowing drive.
  if (v > 28 && inEllipse(52, 33, 30, 11, &nx, &ny)) {
    const double glow = std::hypot(nx, (ny - 0.3) * 1.6);
    if (glow < 0.45) return Mix(Rgb(255, 250, 190), Rgb(120, 230, 255), glow / 0.45);
    return Mix(Rgb(110, 116, 130), Rgb(40, 44, 56), std::clamp(ny * 0.7 + 0.5, 0.0, 1.0));
  }
  // The main hull: polished metal, bright along its upper rim, dark underneath.
  if (inEllipse(52, 27, 51, 11, &nx, &ny)) {
    if (ny > 0.05 && ny < 0.32) return Mix(Rgb(90, 96, 112), Rgb(60, 64, 80), std::abs(nx));
    const double t = (ny + 1) / 2;
    const double shine = std::exp(-std::pow((ny + 0.45) * 4.0, 2)) * (1.0 - 0.6 * std::abs(nx));
    const uint32_t metal = Mix(Rgb(226, 230, 238), Rgb(92, 98, 116), t);
    return Mix(metal, Rgb(252, 252, 255), shine * 0.8);
  }
  return kWhite;
}

}  // namespace

Picture PaintSaucer(int width) {
  const double scale = width / 104.0;
  const int height = static_cast<int>(std::lround(50 * scale));
  Canvas c(width, height, kWhite);
  // Four samples per pixel: the small card saucer keeps its shape.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int r = 0, g = 0, b = 0, hits = 0;
      for (int s = 0; s < 4; ++s) {
        const uint32_t col =
            SaucerAt((x + 0.25 + 0.5 * (s % 2)) / scale, (y + 0.25 + 0.5 * (s / 2)) / scale);
        if (col == kWhite) continue;
        r += col & 0xFF, g += (col >> 8) & 0xFF, b += (col >> 16) & 0xFF, ++hits;
      }
      if (hits >= 2) c.Set(x, y, Avoid(Rgb(r / hits, g / hits, b / hits)));
    }
  Rim(c, Rgb(24, 26, 40), 0.75);
  Finish(c);
  return c.Take();
}

Picture Ufo() {
  return PaintSaucer(104);
}

}  // namespace res::paint
