// Driving and barrel elevation of the active tank, and the blocking tests that stop a tank in
// front of its opponent and of the obstacles. The rules are in tank_moves.h; this file asks them
// about the back buffer as the last drawing left it, and redraws.
#include "app/bramorii_view.h"
#include "game/tank_moves.h"

namespace {

auto ObstacleIn(const CBRAMORIIView& view) {
  return [&view](int x, int y) { return view.IsTreePixel(x, y) || view.IsHousePixel(x, y); };
}

}  // namespace

void CBRAMORIIView::MoveActiveTank(uint32_t ch) {
  CBRAMORIIDoc* doc = GetDoc();
  const bool isLeft = doc->m_nTurn != 0;
  if (StepTank(doc->m_tankLeft, doc->m_tankRight, isLeft, ch, ObstacleIn(*this))) {
    ComposeFrame();
    DrawPlayerLabels();
    PresentFrame();
  }
}

bool CBRAMORIIView::IsLeftTankBlocked() const {
  const CBRAMORIIDoc* doc = GetDoc();
  return TankBlocked(doc->m_tankLeft, doc->m_tankRight, true, ObstacleIn(*this));
}

bool CBRAMORIIView::IsRightTankBlocked() const {
  const CBRAMORIIDoc* doc = GetDoc();
  return TankBlocked(doc->m_tankLeft, doc->m_tankRight, false, ObstacleIn(*this));
}
