// One tank into the back buffer: hull picture, wheels, hubs, the rolling wheel markers and the
// barrel. Every colour comes from the tank's own pens and brushes (set A for the left tank, set
// B for the right), which is what lets a single back-buffer pixel tell the tanks apart.
#include "app/bramorii_view.h"
#include "game/numeric.h"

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

}  // namespace

void CBRAMORIIView::DrawTank(const CTank& tank, TankSide side) {
  CBRAMORIIDoc& doc = *GetDoc();
  CDC& back = doc.m_dcBack;
  // The surface keeps pointers to what is selected and only reads through them; the records
  // themselves are never const, so lending their pens out of a const view is sound.
  CTank& kit = const_cast<CTank&>(tank);
  const TankKit k = side == TankSide::kLeft ? TankKit{&doc.m_dcTankLeft,
                                                      &kit.m_brWheelA,
                                                      &kit.m_penWheelA,
                                                      &kit.m_brHubA,
                                                      &kit.m_penBarrelA,
                                                      20,
                                                      +1}
                                            // The right barrel starts 25 pixels left of x, not 20:
                                            // the two barrels are deliberately not mirror images.
                                            : TankKit{&doc.m_dcTankRight,
                                                      &kit.m_brWheelB,
                                                      &kit.m_penWheelB,
                                                      &kit.m_brHubB,
                                                      &kit.m_penBarrelB,
                                                      -25,
                                                      -1};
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
