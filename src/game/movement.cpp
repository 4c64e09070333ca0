// Driving and barrel elevation of the active tank, and the blocking tests that stop a tank in
// front of its opponent and of the obstacles.
#include <cmath>

#include "app/bramorii_view.h"
#include "game/numeric.h"

namespace {

// The barrel keeps a length of about 50: its rise is stepped, its reach derived.
int BarrelReach(int rise) {
  return TruncSat(std::sqrt(2500.0 - static_cast<double>(rise) * rise));
}

// Pixels of the tree or the house in the front column's 60 ground rows, read from the back
// buffer as the last drawing left it.
int ObstaclePixelsInColumn(const CBRAMORIIView& view, int column, int groundRow) {
  int count = 0;
  for (int y = groundRow; y > groundRow - 60; --y) {
    if (view.IsTreePixel(column, y) || view.IsHousePixel(column, y)) ++count;
  }
  return count;
}

}  // namespace

void CBRAMORIIView::MoveActiveTank(uint32_t ch) {
  CBRAMORIIDoc* doc = GetDoc();
  const bool isLeft = doc->m_nTurn != 0;
  CTank& tank = isLeft ? doc->m_tankLeft : doc->m_tankRight;
  bool changed = false;
  switch (ch) {
    case 'w':
      // The left tank asks whether it still reaches forward, the right whether it is below
      // the top; both stop at a rise of 50.
      if (isLeft ? tank.m_nBarrelX > 0 : tank.m_nBarrelY < 50) {
        tank.m_nBarrelY += 1;
        tank.m_nBarrelX = BarrelReach(tank.m_nBarrelY);
        changed = true;
      }
      break;
    case 's':
      if (tank.m_nBarrelY != -10) {
        tank.m_nBarrelY -= 1;
        tank.m_nBarrelX = BarrelReach(tank.m_nBarrelY);
        changed = true;
      }
      break;
    case 'd':
      if (isLeft ? !IsLeftTankBlocked() : tank.m_nX + 40 < 1010) {
        tank.m_nX += 1;
        tank.RollWheels(true);
        changed = true;
      }
      break;
    case 'a':
      if (isLeft ? tank.m_nX - 40 > 0 : !IsRightTankBlocked()) {
        tank.m_nX -= 1;
        tank.RollWheels(false);
        changed = true;
      }
      break;
    default:
      break;
  }
  if (changed) {
    ComposeFrame();
    DrawPlayerLabels();
    PresentFrame();
  }
}

bool CBRAMORIIView::IsLeftTankBlocked() const {
  const CBRAMORIIDoc* doc = GetDoc();
  const int front = doc->m_tankLeft.m_nX + 30;
  if (front + 76 >= doc->m_tankRight.m_nX - 40) return true;  // 146 pixels apart at the least
  return ObstaclePixelsInColumn(*this, front, doc->m_tankLeft.m_nY) >= 10;
}

bool CBRAMORIIView::IsRightTankBlocked() const {
  const CBRAMORIIDoc* doc = GetDoc();
  const int front = doc->m_tankRight.m_nX - 40;
  if (front - 76 <= doc->m_tankLeft.m_nX + 30) return true;
  return ObstaclePixelsInColumn(*this, front, doc->m_tankRight.m_nY) >= 10;
}
