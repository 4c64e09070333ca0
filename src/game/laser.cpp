// The laser: a short beam that runs from the barrel tip across the field, frame by frame,
// bouncing off the reflector bars painted into the battlefield, until it touches the opponent,
// burns a hole into the tree or the block of flats, or leaves the field.
#include <cmath>

#include "app/bramorii_view.h"
#include "framework/afx_services.h"
#include "game/numeric.h"
#include "sound/sound_effect.h"

namespace {

constexpr COLORREF kMirrorH = 0x8020E0;  // the pink bar: reverses the vertical direction
constexpr COLORREF kMirrorV = 0xC04000;  // the blue bars: reverse the horizontal direction
constexpr int kLaserHoleRadius = 30;
constexpr int kSteps = 5;  // steps of s per drawn segment

int Ceil(double v) {
  return TruncSat(std::ceil(v));
}

// Reads the head and four points back along the path; true at the first that matches.
template <class Test>
bool ProbePath(double hx, double hy, double sx, double sy, Test test) {
  for (int k = 0; k < 5; ++k) {
    if (test(Ceil(hx - k * sx), Ceil(hy - k * sy))) return true;
  }
  return false;
}

}  // namespace

bool CBRAMORIIView::ProbeMirrorH(double hx, double hy, double sx, double sy) const {
  const CDC& back = GetDoc()->m_dcBack;
  return ProbePath(hx, hy, sx, sy, [&](int x, int y) { return back.GetPixel(x, y) == kMirrorH; });
}

bool CBRAMORIIView::ProbeMirrorV(double hx, double hy, double sx, double sy) const {
  const CDC& back = GetDoc()->m_dcBack;
  return ProbePath(hx, hy, sx, sy, [&](int x, int y) { return back.GetPixel(x, y) == kMirrorV; });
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
  CDC& back = doc->m_dcBack;

  PlaySoundEffect(234);
  doc->m_bLaser = true;
  shooter.m_nShots += 1;
  shooter.m_nFuel -= 20;

  const int x = shooter.m_nX, y = shooter.m_nY;
  const int bx = shooter.m_nBarrelX, by = shooter.m_nBarrelY;
  // The barrel tip as the tank is drawn; the right barrel pivots 25 pixels left of x.
  const int startX = isLeft ? x + 20 + bx : x - 25 - bx;
  const int startY = y - 50 - by;
  double sx = (isLeft ? bx : -bx) / 15.0;
  double sy = -by / 15.0;
  int tx = startX, ty = startY;  // tail: where the next drawn segment starts
  int px = startX, py = startY;  // the last reflection point
  double hx = startX + kSteps * sx, hy = startY + kSteps * sy;  // head
  int nH = 0, nV = 0;  // frames left of a reflection animation at each kind of bar
  int fH = 0, fV = 0;  // frames since the last animation frame of each kind

  auto drawBeam = [&](bool bent) {
    back.SelectObject(&doc->m_penLaser);
    back.MoveTo(tx, ty);
    if (bent) back.LineTo(px, py);
    back.LineTo(TruncSat(hx), TruncSat(hy));
  };

  enum class Outcome { kLeftField, kTank, kHouse, kTree } outcome = Outcome::kLeftField;
  int cx = 0, cy = 0;
  while (hx > 0 && hy < 700 && hy > 0 && hx < 1000) {
    Sleep(15);
    // The two tanks advance their reflection counters at different points of a frame, so the
    // left tank may reflect from its fourth frame on and the right one from its fifth.
    if (isLeft) ++fH, ++fV;
    if (nH >= 1) {
      ComposeFrame();
      tx = TruncSat(px - nH * sx);
      ty = TruncSat(py + nH * sy);
      hx = px + (kSteps - nH) * sx;
      hy = py + (kSteps - nH) * sy;
      drawBeam(true);
      DrawPlayerLabels();
      PresentFrame();
      --nH;
      fH = 0;
    } else if (nV >= 1) {
      ComposeFrame();
      hx = px + (kSteps - nV) * sx;
      hy = py + (kSteps - nV) * sy;
      tx = TruncSat(px + nV * sx);
      ty = TruncSat(py - nV * sy);
      drawBeam(true);
      DrawPlayerLabels();
      PresentFrame();
      --nV;
      fV = 0;
    } else if (ProbeMirrorH(hx, hy, sx, sy) && fH > 3) {
      PlaySoundEffect(234);
      nH = kSteps;
      px = TruncSat(hx);
      py = TruncSat(hy);
      sy = -sy;
    } else if (ProbeMirrorV(hx, hy, sx, sy) && fV > 3) {
      PlaySoundEffect(234);
      nV = kSteps;
      sx = -sx;
      px = TruncSat(hx);
      py = TruncSat(hy);
    } else {
      ComposeFrame();
      drawBeam(false);
      tx = TruncSat(hx);
      ty = TruncSat(hy);
      hx += kSteps * sx;
      hy += kSteps * sy;
      DrawPlayerLabels();
      PresentFrame();
    }

    // The tests look at where the beam will be in the next frame, in the frame just drawn.
    cx = Ceil(hx);
    cy = Ceil(hy);
    if (isLeft ? IsRightTankPixel(cx, cy) : IsLeftTankPixel(cx, cy)) {
      outcome = Outcome::kTank;
      break;
    }
    if (isLeft ? ProbeHouse(hx, hy, sx, sy) : IsHousePixel(cx, cy)) {
      outcome = Outcome::kHouse;
      break;
    }
    if (isLeft ? ProbeTree(hx, hy, sx, sy) : IsTreePixel(cx, cy)) {
      outcome = Outcome::kTree;
      break;
    }
    if (!isLeft) ++fV, ++fH;
  }

  switch (outcome) {
    case Outcome::kTank:
      ScoreHit(shooter, target, cx, cy, HitOrder::kLaser);
      break;
    case Outcome::kHouse:
      PunchHole(Obstacle::kHouse, cx, cy, kLaserHoleRadius);
      break;
    case Outcome::kTree:
      PunchHole(Obstacle::kTree, cx, cy, kLaserHoleRadius);
      break;
    case Outcome::kLeftField:
      ComposeFrame();  // removes the beam
      DrawPlayerLabels();
      PresentFrame();
      break;
  }
}
