// The power gauges: the two empty frames (pictures 180 and 181, a red capsule with a grey
// shadow) and the fills shown while the space bar is held (179 for the left player, 182 for the
// right), green steps that grow lighter towards the far end the strip grows from. The fills are
// shaped to the frame's inside, so a strip of any width stays within its frame.
#include <algorithm>
#include <cmath>

#include "resources/pictures/canvas.h"
#include "resources/pictures/painters.h"
#include "resources/pictures/sprite_kit.h"

namespace res::paint {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kFrameW = 205, kFrameH = 29;
// The left frame's capsule in its own pixels: outer edge, 3 pixels of red, then the inside.
constexpr double kOuterL = 0, kOuterT = 0, kOuterR = 202, kOuterB = 26;
constexpr double kBorder = 3;
constexpr int kShadow = 3;     // the grey shadow's offset down and to the right
constexpr int kFillLeftX = 4;  // the left fill is drawn 4 pixels right of the frame

double Capsule(double px, double py, double inset, double dx = 0, double dy = 0) {
  const double h = kOuterB - kOuterT - 2 * inset;
  return RoundRectDistance(px - dx, py - dy, kOuterL + inset, kOuterT + inset, kOuterR - inset,
                           kOuterB - inset, h / 2);
}

// The green of the left fill at fill column g and row y: 14 steps from light (left) to dark
// (right), each with a glossy upper half.
uint32_t StepColor(int g, int y) {
  constexpr int kSteps = 14;
  const int step = std::min(kSteps - 1, g * kSteps / 197);
  const double t = static_cast<double>(step) / (kSteps - 1);
  uint32_t col = Mix(Rgb(200, 255, 150), Rgb(10, 96, 30), t);
  const double gloss = std::clamp(1.0 - std::abs(y - 8.0) / 5.0, 0.0, 1.0);
  col = Mix(col, Rgb(255, 255, 240), gloss * 0.45);
  if (y > 16) col = Mix(col, Rgb(0, 40, 10), (y - 16) / 12.0);
  if ((g * kSteps) % 197 < kSteps) col = Mix(col, Rgb(0, 50, 10), 0.5);  // the step's seam
  return col;
}

// True when fill column g, row y lies inside the left frame's capsule.
bool InsideLeftFrame(int g, int y) {
  return Capsule(g + kFillLeftX + 0.5, y + 0.5, kBorder) < -0.3;
}

}  // namespace

Picture GaugeFrameLeft() {
  Canvas c(kFrameW, kFrameH, kWhite);
  for (int y = 0; y < kFrameH; ++y)
    for (int x = 0; x < kFrameW; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double outer = Capsule(px, py, 0), inner = Capsule(px, py, kBorder);
      if (outer < 0 && inner >= 0) {
        // The red rim, a rounded tube lit from above.
        const double across = std::clamp((-outer) / kBorder, 0.0, 1.0);
        const double lit = std::clamp(0.5 - (py - 13) / 26.0, 0.0, 1.0);
        uint32_t col =
            Mix(Rgb(120, 0, 10), Rgb(236, 40, 36), std::sin(across * 3.14159) * 0.6 + lit * 0.4);
        if (py < 4 && across > 0.3 && across < 0.7) col = Mix(col, Rgb(255, 200, 190), 0.5);
        c.Set(x, y, col);
      } else if (outer >= 0 && Capsule(px, py, 0, kShadow, kShadow) < 0 &&
                 Capsule(px, py, kBorder, kShadow, kShadow) >= 0) {
        c.Set(x, y, Mix(Rgb(96, 96, 104), Rgb(160, 160, 168), (py - 3) / 26.0));
      }
    }
  Finish(c);
  return c.Take();
}

Picture GaugeFrameRight() {
  return MirrorX(GaugeFrameLeft());
}

Picture GaugeLeft() {
  Canvas c(197, 25, kWhite);
  for (int y = 0; y < 25; ++y)
    for (int g = 0; g < 197; ++g)
      if (InsideLeftFrame(g, y)) c.Set(g, y, StepColor(g, y));
  Finish(c);
  return c.Take();
}

// The right fill is drawn so that its column p lands on column p + 3 of the mirrored frame,
// which mirrors the left fill's column 197 - p.
Picture GaugeRight() {
  Canvas c(kFrameW, kFrameH, kWhite);
  for (int y = 0; y < 25; ++y)
    for (int p = 0; p < kFrameW; ++p) {
      const int g = 197 - p;
      if (g >= 0 && g < 197 && InsideLeftFrame(g, y)) c.Set(p, y, StepColor(g, y));
    }
  Finish(c);
  return c.Take();
}

}  // namespace res::paint
