// The laser: a short beam that runs from the barrel tip across the field, frame by frame,
// bouncing off the reflector bars painted into the battlefield, until it touches the opponent,
// burns a hole into the tree or the block of flats, or leaves the field. The path itself is
// CLaserBeam's; this file plays it: pauses, frames, sounds and the endings.
#include "app/bramorii_view.h"
#include "framework/afx_services.h"
#include "game/laser_beam.h"
#include "resources/resource_ids.h"
#include "sound/sound_effect.h"

namespace {

constexpr int kLaserHoleRadius = 30;  // the cannon's is 20
constexpr int kFuelPerShot = 20;      // four shots empty a full tank
constexpr uint32_t kFramePauseMs = 15;
constexpr double kBarrelToStep = 15.0;  // one step is a fifteenth of the barrel vector

// The beam leaves the barrel tip as the tank is drawn, along the barrel.
CLaserBeam BeamFromBarrel(const CTank& tank, bool isLeft) {
  const int x = tank.m_nX, y = tank.m_nY;
  const int bx = tank.m_nBarrelX, by = tank.m_nBarrelY;
  // The right barrel pivots 25 pixels left of x, the left one 20 right of it.
  const BeamPoint start{isLeft ? x + 20 + bx : x - 25 - bx, y - 50 - by};
  return CLaserBeam(start, (isLeft ? bx : -bx) / kBarrelToStep, -by / kBarrelToStep);
}

void DrawBeam(CDC& back, CPen& pen, const BeamSegment& beam) {
  back.SelectObject(&pen);
  back.MoveTo(beam.tail.x, beam.tail.y);
  if (beam.bend) back.LineTo(beam.bend->x, beam.bend->y);
  back.LineTo(beam.head.x, beam.head.y);
}

}  // namespace

bool CBRAMORIIView::ProbeMirrorH(double hx, double hy, double sx, double sy) const {
  const CDC& back = GetDoc()->m_dcBack;
  return ProbePath(hx, hy, sx, sy, [&](int x, int y) {
    return back.GetPixel(x, y) == ReflectorColour(Reflector::kPink);
  });
}

bool CBRAMORIIView::ProbeMirrorV(double hx, double hy, double sx, double sy) const {
  const CDC& back = GetDoc()->m_dcBack;
  return ProbePath(hx, hy, sx, sy, [&](int x, int y) {
    return back.GetPixel(x, y) == ReflectorColour(Reflector::kBlue);
  });
}

bool CBRAMORIIView::ProbeHouse(double hx, double hy, double sx, double sy) const {
  return ProbePath(hx, hy, sx, sy, [this](int x, int y) { return IsHousePixel(x, y); });
}

bool CBRAMORIIView::ProbeTree(double hx, double hy, double sx, double sy) const {
  return ProbePath(hx, hy, sx, sy, [this](int x, int y) { return IsTreePixel(x, y); });
}

void CBRAMORIIView::FireLaser(TankSide side) {
  CBRAMORIIDoc* doc = GetDoc();
  const bool isLeft = side == TankSide::kLeft;
  CTank& shooter = isLeft ? doc->m_tankLeft : doc->m_tankRight;
  CTank& target = isLeft ? doc->m_tankRight : doc->m_tankLeft;

  PlaySoundEffect(res::kSndLaser);
  doc->m_bLaser = true;
  shooter.m_nShots += 1;
  shooter.m_nFuel -= kFuelPerShot;

  CLaserBeam beam = BeamFromBarrel(shooter, isLeft);
  using PathProbe = bool (CBRAMORIIView::*)(double, double, double, double) const;
  const auto alongPath = [&](PathProbe probe) {
    return (this->*probe)(beam.HeadX(), beam.HeadY(), beam.StepX(), beam.StepY());
  };
  // The bars are looked for in the frame before this one is composed.
  const auto onBar = [&](Reflector bar) {
    return alongPath(bar == Reflector::kPink ? &CBRAMORIIView::ProbeMirrorH
                                             : &CBRAMORIIView::ProbeMirrorV);
  };

  enum class Outcome { kLeftField, kTank, kHouse, kTree } outcome = Outcome::kLeftField;
  BeamPoint tip;
  while (beam.InField()) {
    Sleep(kFramePauseMs);
    // The two tanks count the frames of the reflection pause at different points of a frame, so
    // the left tank may reflect from its fourth frame on and the right one from its fifth.
    if (isLeft) beam.CountFrame();
    const BeamMove move = beam.Step(onBar);
    if (move.turned) {
      PlaySoundEffect(res::kSndLaser);
    } else {
      ComposeFrame();
      DrawBeam(doc->m_dcBack, doc->m_penLaser, move.segment);
      DrawPlayerLabels();
      PresentFrame();
    }

    // The tests look at where the beam will be in the next frame, in the frame just drawn.
    tip = beam.Tip();
    if (isLeft ? IsRightTankPixel(tip.x, tip.y) : IsLeftTankPixel(tip.x, tip.y)) {
      outcome = Outcome::kTank;
      break;
    }
    // The left tank looks for the obstacles at the tip and four points back along the path, the
    // right tank at the tip alone. The difference is a rule of the game, not a slip: a right
    // beam can graze a corner of the house or the tree that a left beam would burn.
    if (isLeft ? alongPath(&CBRAMORIIView::ProbeHouse) : IsHousePixel(tip.x, tip.y)) {
      outcome = Outcome::kHouse;
      break;
    }
    if (isLeft ? alongPath(&CBRAMORIIView::ProbeTree) : IsTreePixel(tip.x, tip.y)) {
      outcome = Outcome::kTree;
      break;
    }
    if (!isLeft) beam.CountFrame();
  }

  switch (outcome) {
    case Outcome::kTank:
      ScoreHit(shooter, target, tip.x, tip.y, HitOrder::kLaser);
      break;
    case Outcome::kHouse:
      PunchHole(Obstacle::kHouse, tip.x, tip.y, kLaserHoleRadius);
      break;
    case Outcome::kTree:
      PunchHole(Obstacle::kTree, tip.x, tip.y, kLaserHoleRadius);
      break;
    case Outcome::kLeftField:
      ComposeFrame();  // removes the beam
      DrawPlayerLabels();
      PresentFrame();
      break;
  }
}
