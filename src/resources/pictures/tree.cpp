// The tree (picture 170): a brown trunk, a leafy crown and two bushes at its foot. Only the
// tree's own three hit-test colours are painted, shaded by dithering the two greens; a few
// near-black outline pixels, in shades no colour set holds, give the shaded side its edge.
#include <algorithm>
#include <cmath>
#include <vector>

#include "resources/pictures/canvas.h"
#include "resources/pictures/painters.h"
#include "resources/pictures/sprite_kit.h"

namespace res::paint {
namespace {

constexpr uint32_t kTrunk = 0x0969C1;
constexpr uint32_t kLeafLight = 0x00FF00;
constexpr uint32_t kLeafDark = 0x009900;
constexpr uint32_t kWhite = 0xFFFFFF;
// Near-black outline shades: outside every colour set (0x111111 is the tree set's own, 0x171717
// and 0x181717 the tanks', 0x222222 the house's).
constexpr uint32_t kEdgeLeaf = 0x101010;
constexpr uint32_t kEdgeBark = 0x0A0A0A;

constexpr int kWidth = 181, kHeight = 321;

struct Blob {
  double cx, cy, r;
  double depth;  // 0 at the back of the crown, 1 in front: the back is in more shade
};

// Lambert light from the upper left, with leafy clumps breaking up the surface.
double Light(const Blob& b, int x, int y) {
  const double nx = (x + 0.5 - b.cx) / b.r, ny = (y + 0.5 - b.cy) / b.r;
  const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
  const double lambert = std::max(0.0, -0.55 * nx - 0.6 * ny + 0.58 * nz);
  const double clump = Noise(x / 4, y / 4, 7) - 0.5;
  // The underside of a crown or bush lies in its own shadow.
  const double underside = std::clamp((y - b.cy) / b.r, 0.0, 1.0) * 0.25;
  return lambert * 0.95 + clump * 0.35 - 0.15 + b.depth * 0.2 - underside;
}

// A leafy disc: its rim frays by a pixel or three so the outline reads as leaves.
bool Inside(const Blob& b, int x, int y) {
  const double d = std::hypot(x + 0.5 - b.cx, y + 0.5 - b.cy);
  return d < b.r - 3.0 * Noise(x / 2, y / 2, 11);
}

void PaintFoliage(Canvas& c, const std::vector<Blob>& blobs) {
  for (const Blob& b : blobs) {
    const int x0 = static_cast<int>(b.cx - b.r), x1 = static_cast<int>(b.cx + b.r) + 1;
    const int y0 = static_cast<int>(b.cy - b.r), y1 = static_cast<int>(b.cy + b.r) + 1;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (Inside(b, x, y)) c.Set(x, y, Dither(x, y, Light(b, x, y)) ? kLeafLight : kLeafDark);
  }
}

// The crown: a dome of overlapping clumps, the back row first.
std::vector<Blob> Crown() {
  std::vector<Blob> blobs;
  const Blob back[] = {
      {52, 70, 38, 0}, {128, 66, 40, 0}, {90, 44, 40, 0}, {30, 120, 30, 0}, {150, 118, 30, 0}};
  const Blob middle[] = {{60, 40, 30, 0.4},  {118, 36, 30, 0.4},  {88, 90, 48, 0.4},
                         {40, 150, 30, 0.4}, {140, 150, 30, 0.4}, {90, 140, 40, 0.5}};
  const Blob front[] = {{88, 28, 26, 0.8},  {56, 98, 32, 0.9},   {124, 96, 32, 0.9},
                        {72, 168, 28, 1.0}, {112, 170, 28, 1.0}, {90, 62, 28, 1.0}};
  for (const auto& b : back) blobs.push_back(b);
  for (const auto& b : middle) blobs.push_back(b);
  for (const auto& b : front) blobs.push_back(b);
  return blobs;
}

void PaintTrunk(Canvas& c) {
  // The trunk tapers from a root flare at the foot to a slim stem inside the crown.
  for (int y = 120; y < kHeight; ++y) {
    const double t = (y - 120) / 200.0;
    double half = 6.0 + 6.0 * t;
    if (y > 270) half += (y - 270) * (y - 270) / 90.0;  // root flare
    const double centre = 90.0 + 3.0 * std::sin(y / 30.0);
    for (int x = static_cast<int>(centre - half); x <= static_cast<int>(centre + half); ++x)
      c.Set(x, y, kTrunk);
  }
  // Boughs reaching into the crown.
  c.Line(90, 190, 52, 120, 7, kTrunk);
  c.Line(91, 186, 134, 124, 7, kTrunk);
  c.Line(60, 134, 36, 110, 4, kTrunk);
  c.Line(122, 140, 150, 112, 4, kTrunk);
  c.Line(90, 150, 96, 84, 6, kTrunk);
}

// Outline pixels: only where a painted pixel borders white towards the lower right, the side the
// light does not reach, and only every other one so the edge stays a hint.
void Outline(Canvas& c, uint32_t onColorA, uint32_t onColorB, uint32_t edge) {
  const Canvas before = c;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t here = before.Get(x, y);
      if (here != onColorA && here != onColorB) continue;
      const bool rim = before.Get(x + 1, y) == kWhite || before.Get(x, y + 1) == kWhite;
      if (rim && (x + y) % 2 == 0 && x + y > 150) c.Set(x, y, edge);
    }
}

}  // namespace

Picture Tree() {
  Canvas c(kWidth, kHeight, kWhite);
  PaintTrunk(c);
  PaintFoliage(c, Crown());
  // Bark: a few dark knots and the shaded edge of the stem below the crown.
  for (int y = 200; y < kHeight; ++y) {
    const double centre = 90.0 + 3.0 * std::sin(y / 30.0);
    int right = static_cast<int>(centre);
    while (c.Get(right + 1, y) == kTrunk) ++right;
    if (y % 3 != 0) c.Set(right, y, kEdgeBark);
    if (Noise(0, y / 9, 3) < 0.35 && y % 9 < 3)
      c.Set(static_cast<int>(centre) + (y % 9) - 2, y, kEdgeBark);
  }
  // Two bushes at the foot of the trunk.
  PaintFoliage(c, {{38, 272, 30, 0.3}, {62, 282, 26, 0.8}, {22, 292, 18, 0.6}, {30, 258, 16, 1.0}});
  PaintFoliage(
      c, {{150, 276, 26, 0.3}, {126, 288, 22, 0.8}, {160, 292, 16, 0.6}, {146, 262, 15, 1.0}});
  Outline(c, kLeafDark, kLeafLight, kEdgeLeaf);
  return c.Take();
}

}  // namespace res::paint
