// The status badge (picture 196) and the two half rings laid over it: red health on the left
// (198) and dark blue laser fuel on the right (197). The half rings fill exactly the badge's
// track between its two red rings, so a partly drawn half ring reads as a draining gauge.
#include <algorithm>
#include <cmath>

#include "resources/pictures/canvas.h"
#include "resources/pictures/painters.h"
#include "resources/pictures/sprite_kit.h"

namespace res::paint {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr double kC = 40.0;                        // centre of the 80 x 80 badge
constexpr double kOuter = 40.0, kTrackOut = 36.5;  // the outer red ring
constexpr double kTrackIn = 27.5, kInner = 24.5;   // the inner red ring
constexpr int kSize = 80;

double Dist(int x, int y) {
  return std::hypot(x + 0.5 - kC, y + 0.5 - kC);
}

// How much a pixel faces the light from the upper left, 0 to 1.
double Lit(int x, int y) {
  const double d = std::max(Dist(x, y), 1e-6);
  return std::clamp(0.5 - 0.5 * ((x + 0.5 - kC) + (y + 0.5 - kC)) / (d * 1.414), 0.0, 1.0);
}

// A tube shading across a ring band: bright in its middle, darker at both sides.
double Tube(double d, double inner, double outer) {
  const double t = (d - inner) / (outer - inner) * 2 - 1;
  return std::sqrt(std::max(0.0, 1 - t * t));
}

bool InHeart(double u, double v) {
  // The classic implicit heart, u right and v up, about one unit across.
  const double a = u * u + v * v - 1;
  return a * a * a - u * u * v * v * v <= 0;
}

// A half ring filling the track: left half (side < 0) or right half (side > 0).
Picture HalfRing(int side, uint32_t dark, uint32_t light) {
  Canvas c(kSize, kSize, kWhite);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double d = Dist(x, y);
      if (d < kTrackIn || d > kTrackOut) continue;
      if ((side < 0) != (x + 0.5 < kC)) continue;
      const double shade = Tube(d, kTrackIn, kTrackOut) * (0.55 + 0.45 * Lit(x, y));
      uint32_t col = Mix(dark, light, shade);
      if (shade > 0.92) col = Mix(col, Rgb(255, 255, 255), 0.35);
      c.Set(x, y, col);
    }
  Finish(c);
  return c.Take();
}

}  // namespace

Picture Ring() {
  Canvas c(kSize, kSize, kWhite);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double d = Dist(x, y);
      const double lit = Lit(x, y);
      uint32_t col;
      if (d > kOuter) {
        continue;
      } else if (d > kTrackOut) {
        col = Mix(Rgb(96, 6, 12), Rgb(214, 52, 48), Tube(d, kTrackOut, kOuter) * (0.4 + 0.6 * lit));
      } else if (d > kTrackIn) {
        // The empty track the half rings cover: dark, with a shadow under the outer ring.
        col = Mix(Rgb(34, 36, 46), Rgb(70, 74, 88),
                  (d - kTrackIn) / (kTrackOut - kTrackIn) * 0.4 + lit * 0.4);
      } else if (d > kInner) {
        col = Mix(Rgb(96, 6, 12), Rgb(214, 52, 48), Tube(d, kInner, kTrackIn) * (0.4 + 0.6 * lit));
      } else {
        // The face: a pale dial, lighter towards the top.
        col = Mix(Rgb(250, 244, 228), Rgb(196, 188, 170), (y + 0.5 - (kC - kInner)) / (2 * kInner));
        if (std::abs(x + 0.5 - kC) < 0.6 && std::abs(y + 0.5 - kC) < 17) col = Rgb(150, 140, 126);
      }
      c.Set(x, y, col);
    }
  // The heart on the left half.
  for (int y = 26; y < 56; ++y)
    for (int x = 16; x < 40; ++x) {
      const double u = (x + 0.5 - 28.0) / 9.5, v = -(y + 0.5 - 40.5) / 9.5 + 0.15;
      if (!InHeart(u, v)) continue;
      const bool rim = !InHeart(u - 0.13, v) || !InHeart(u + 0.13, v) || !InHeart(u, v + 0.13) ||
                       !InHeart(u, v - 0.13);
      const double glow = std::hypot(u + 0.42, v - 0.55);
      uint32_t col =
          rim ? Rgb(110, 0, 20) : Mix(Rgb(255, 70, 90), Rgb(170, 10, 30), std::min(1.0, glow));
      if (!rim && glow < 0.2) col = Rgb(255, 214, 220);
      c.Set(x, y, col);
    }
  // The fuel sign on the right half: a jerrycan with its spout.
  const uint32_t canDark = Rgb(12, 30, 92), canLight = Rgb(76, 128, 236);
  for (int y = 30; y < 54; ++y)
    for (int x = 42; x < 64; ++x) {
      const double bx = x + 0.5, by = y + 0.5;
      const bool body = RoundRectDistance(bx, by, 45, 33, 61, 52, 2.5) < 0;
      const bool spout = bx > 46 && bx < 51 && by > 29.5 && by < 34;
      if (!body && !spout) continue;
      const bool edge = RoundRectDistance(bx, by, 45, 33, 61, 52, 2.5) > -1.2 && body;
      uint32_t col =
          edge || spout ? canDark : Mix(canLight, canDark, (bx - 45) / 20.0 + (by - 33) / 60.0);
      // The pressed cross on the side of the can, and the handle slot.
      if (!edge && std::abs((bx - 53) - (by - 43)) < 1.0 && std::abs(bx - 53) < 6) col = canDark;
      if (!edge && std::abs((bx - 53) + (by - 43)) < 1.0 && std::abs(bx - 53) < 6) col = canDark;
      if (RoundRectDistance(bx, by, 53, 35, 59, 38, 1) < 0) col = Rgb(250, 244, 228);
      c.Set(x, y, col);
    }
  Finish(c);
  return c.Take();
}

Picture HealthRing() {
  return HalfRing(-1, Rgb(150, 0, 10), Rgb(255, 60, 60));
}

Picture FuelRing() {
  return HalfRing(+1, Rgb(4, 10, 80), Rgb(40, 70, 200));
}

}  // namespace res::paint
