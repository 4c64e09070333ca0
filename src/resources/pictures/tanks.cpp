// The two tank hulls (pictures 231 and 232): a green turret box with light-green edges on an
// orange-brown brick base with a greyish-purple edge. Each hull is painted in its tank's four
// hit-test colours only; the right one is the same drawing with every colour one blue unit up.
// The drawing is left-right symmetric because both barrels start at its top corners: the left
// tank's at (60, 10), the right tank's at (15, 10); the wheels are drawn over the base's foot.
#include "resources/pictures/canvas.h"
#include "resources/pictures/painters.h"
#include "resources/pictures/sprite_kit.h"

namespace res::paint {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

struct HullColors {
  uint32_t base, turret, turretEdge, baseEdge;
};

void Frame(Canvas& c, int x, int y, int w, int h, uint32_t color) {
  c.FillRect(x, y, w, 1, color);
  c.FillRect(x, y + h - 1, w, 1, color);
  c.FillRect(x, y, 1, h, color);
  c.FillRect(x + w - 1, y, 1, h, color);
}

Picture Hull(const HullColors& k) {
  Canvas c(71, 51, kWhite);
  // Brick base with bevelled ends.
  const std::vector<std::pair<double, double>> base = {{1, 28},  {70, 28}, {70, 43},
                                                       {63, 51}, {8, 51},  {1, 43}};
  c.FillPolygon(base, k.base);
  for (int y = 28; y < 51; ++y) {
    const int course = (y - 30) / 5;
    for (int x = 0; x < 71; ++x) {
      if (c.Get(x, y) != k.base) continue;
      const bool bedJoint = y >= 30 && (y - 30) % 5 == 4;
      const bool headJoint = y >= 30 && (x + (course % 2) * 5) % 10 == 0;
      if (bedJoint || headJoint) c.Set(x, y, k.baseEdge);
    }
  }
  // The base's rim: an outline and a ledge under the turret.
  for (int y = 28; y < 51; ++y)
    for (int x = 0; x < 71; ++x)
      if (c.Get(x, y) != kWhite && (c.Get(x - 1, y) == kWhite || c.Get(x + 1, y) == kWhite ||
                                    c.Get(x, y + 1) == 0xFFFFFFFF ||
                                    c.Get(x - 1, y) == 0xFFFFFFFF || c.Get(x + 1, y) == 0xFFFFFFFF))
        c.Set(x, y, k.baseEdge);
  c.FillRect(0, 27, 71, 3, k.baseEdge);
  c.FillRect(3, 28, 65, 1, k.base);

  // Turret box with light edges on the lit top and left, and a shaded right flank.
  c.FillRect(12, 10, 47, 18, k.turret);
  for (int y = 10; y < 27; ++y)
    for (int x = 50; x < 58; ++x)
      if (Dither(x, y, (x - 49) / 24.0)) c.Set(x, y, k.baseEdge);
  Frame(c, 12, 9, 47, 19, k.turretEdge);
  c.FillRect(13, 10, 45, 1, k.turretEdge);
  c.FillRect(13, 10, 1, 17, k.turretEdge);
  c.FillRect(13, 26, 45, 1, k.baseEdge);
  // Gun mantlets at both top corners, where the barrels pivot.
  for (int mx : {9, 55}) {
    c.FillRect(mx, 6, 7, 8, k.turret);
    Frame(c, mx, 6, 7, 8, k.turretEdge);
    c.FillRect(mx + 1, 12, 5, 1, k.baseEdge);
  }
  // The commander's hatch on top.
  c.FillRect(28, 4, 15, 5, k.turret);
  Frame(c, 28, 3, 15, 6, k.turretEdge);
  c.FillRect(33, 1, 5, 2, k.turretEdge);
  // Vision slit, rivets and a stencilled star plate.
  c.FillRect(20, 14, 10, 2, k.baseEdge);
  c.FillRect(41, 14, 10, 2, k.baseEdge);
  for (int x = 17; x < 57; x += 6) c.Set(x, 23, k.turretEdge);
  c.FillPolygon({{35.5, 16},
                 {37.2, 19.6},
                 {41, 19.8},
                 {38, 22.2},
                 {39.2, 26},
                 {35.5, 23.8},
                 {31.8, 26},
                 {33, 22.2},
                 {30, 19.8},
                 {33.8, 19.6}},
                k.turretEdge);
  return c.Take();
}

}  // namespace

Picture TankLeft() {
  return Hull({0x3366CC, 0x669966, 0xCCFFCC, 0x666699});
}

Picture TankRight() {
  return Hull({0x3466CC, 0x679966, 0xCDFFCC, 0x676699});
}

}  // namespace res::paint
