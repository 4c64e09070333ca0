// One tank into the back buffer: hull picture, wheels, hubs, the rolling wheel markers and the
// barrel. Every colour comes from the tank's own pens and brushes (set A for the left tank, set
// B for the right), which is what lets a single back-buffer pixel tell the tanks apart.
#include "app/bramorii_view.h"
#include "game/numeric.h"
#include "render/scene.h"

namespace {

struct TankKit {
  const CDC* hull;
  CBrush* wheelBrush;
  CPen* wheelPen;
  CBrush* hubBrush;
  CPen* barrelPen;
  int barrelX1;  // where barrel line 1 starts, relative to x; line 2 starts 3 further out
  int facing;    // +1 the barrel points right, -1 left
};

// The marker on one wheel: a 5-pixel disc around its position on the wheel's circle.
void DrawMarker(CDC& back, int wheelX, int wheelY, double offsetX, double offsetY, int side) {
  const int cx = wheelX + TruncSat(offsetX);
  const int cy = wheelY + TruncSat(offsetY) * side;
  back.Ellipse(TruncSat(cx - 2.5), TruncSat(cy - 2.5), TruncSat(cx + 2.5), TruncSat(cy + 2.5));
}

// Set A and the left hull for the left tank, set B and the right hull for the right one. A
// surface only reads the pens and brushes selected into it, and the records are never const
// objects, so lending their pens out of a const reference is sound.
TankKit KitFor(const CBRAMORIIDoc& doc, const CTank& tank, TankSide side) {
  CTank& t = const_cast<CTank&>(tank);
  if (side == TankSide::kLeft) {
    return {&doc.m_dcTankLeft, &t.m_brWheelA, &t.m_penWheelA, &t.m_brHubA, &t.m_penBarrelA, 20, +1};
  }
  // The right barrel starts 25 pixels left of x, not 20: the barrels are not mirror images.
  return {&doc.m_dcTankRight, &t.m_brWheelB, &t.m_penWheelB, &t.m_brHubB, &t.m_penBarrelB, -25, -1};
}

}  // namespace

void CBRAMORIIView::DrawTank(const CTank& tank, TankSide side) {
  DrawTankInto(*GetDoc(), tank, side, GetDoc()->m_dcBack);
}

void DrawTankInto(const CBRAMORIIDoc& doc, const CTank& tank, TankSide side, CDC& back) {
  const TankKit k = KitFor(doc, tank, side);
  const int x = tank.m_nX;
  const int y = tank.m_nY;
  const int bx = tank.m_nBarrelX;
  const int by = tank.m_nBarrelY;

  back.TransparentBlt(x - 40, y - 60, 71, 51, k.hull, 0, 0, 71, 51, 0xFFFFFF);

  back.SelectObject(k.wheelBrush);
  back.SelectObject(k.wheelPen);
  back.Ellipse(x - 30, y - 20, x - 10, y);
  back.Ellipse(x + 10, y - 20, x + 30, y);

  back.SelectObject(k.hubBrush);
  back.Ellipse(x - 25, y - 15, x - 15, y - 5);
  back.Ellipse(x + 15, y - 15, x + 25, y - 5);

  // Markers are the same for both tanks: they are not mirrored.
  DrawMarker(back, x - 20, y - 10, tank.m_dMark1X, tank.m_dMark1Y, tank.m_nMarkSide);
  DrawMarker(back, x + 20, y - 10, tank.m_dMark2X, tank.m_dMark2Y, tank.m_nMarkSide);

  back.SelectObject(k.barrelPen);
  const int x1 = x + k.barrelX1;
  const int x2 = x1 + 3 * k.facing;
  back.MoveTo(x1, y - 50);
  back.LineTo(x1 + bx * k.facing, y - 50 - by);
  back.MoveTo(x2, y - 47);
  back.LineTo(x2 + bx * k.facing, y - 47 - by);
}
