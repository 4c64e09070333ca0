// The alien strike: a flying saucer appears at the top of the field and sends a fireball with a
// sparkling trail in a straight line onto the aimed point; whatever is there is hit. The strike
// spends the help, passes the turn, sends the crosshair home and ends the aiming mode.
#include <cstdint>

#include "app/bramorii_view.h"
#include "framework/afx_services.h"
#include "game/damage.h"
#include "game/numeric.h"
#include "game/rng.h"
#include "resources/resource_ids.h"
#include "sound/sound_effect.h"

namespace {

constexpr int kStrikeHoleRadius = 40;
constexpr int kUfoY = 10;  // the saucer's top, and the y the fireball starts from

// The row of a spark `rise` pixels above the strike's path at `column`, in integer arithmetic.
// Widened to 64 bits so an aim far off the field cannot overflow; results on the field are the
// same.
int SparkRow(const CBRAMORIIDoc& doc, int column, int rise) {
  const int64_t path =
      -(static_cast<int64_t>(doc.m_nRayC) + static_cast<int64_t>(doc.m_nRayA) * column) /
      doc.m_nRayB;
  return TruncSat(static_cast<double>(path - rise));
}

}  // namespace

void CBRAMORIIView::DrawUfo(int x, int y) {
  CBRAMORIIDoc* doc = GetDoc();
  doc->m_dcBack.TransparentBlt(x, y, doc->m_bmUfo.bmWidth, doc->m_bmUfo.bmHeight, &doc->m_dcUfo, 0,
                               0, doc->m_bmUfo.bmWidth, doc->m_bmUfo.bmHeight, 0xFFFFFF);
}

void CBRAMORIIView::DrawFireball(int x, int y) {
  CBRAMORIIDoc* doc = GetDoc();
  doc->m_dcBack.TransparentBlt(x, y, doc->m_bmFireball.bmWidth, doc->m_bmFireball.bmHeight,
                               &doc->m_dcFireball, 0, 0, doc->m_bmFireball.bmWidth,
                               doc->m_bmFireball.bmHeight, 0xFFFFFF);
}

void CBRAMORIIView::DrawTrail(int x, bool rightward) {
  struct Pass {
    int sparks, spread;
    COLORREF rightwardColour, leftwardColour;
  };
  // Wide yellow with red close behind the ball when it flies right; the reverse when left.
  static constexpr Pass kPasses[] = {
      {500, 50, 0x33FFFF, 0x0000FF},
      {500, 30, 0x0066FF, 0x0066FF},
      {300, 20, 0x0000FF, 0x33FFFF},
  };
  CBRAMORIIDoc* doc = GetDoc();
  for (const Pass& pass : kPasses) {
    GameSrand(static_cast<unsigned>(doc->m_nSeed));
    doc->m_nSeed += 1;
    const COLORREF colour = rightward ? pass.rightwardColour : pass.leftwardColour;
    for (int i = 0; i < pass.sparks; ++i) {
      const int d = GameRand() % pass.spread;
      const int e = GameRand() % pass.spread;
      const int column = rightward ? x - d : x + d;
      doc->m_dcBack.SetPixel(rightward ? x - d : x + d + 10, SparkRow(*doc, column, e), colour);
    }
  }
  if (doc->m_nSeed > 50000) doc->m_nSeed = 123;
}

void CBRAMORIIView::AlienStrike() {
  CBRAMORIIDoc* doc = GetDoc();
  CTank& left = doc->m_tankLeft;
  CTank& right = doc->m_tankRight;
  ComposeFrame();
  DrawPlayerLabels();

  // The aim is the middle of the square the crosshair's magnifier shows.
  doc->m_nAimX += 10;
  doc->m_nAimY += 10;
  const int cx = doc->m_nAimX, cy = doc->m_nAimY;
  const bool rightward = cx >= 300;
  const int startX = rightward ? cx - 100 : cx + 100;
  doc->m_nRayA = kUfoY - cy;
  doc->m_nRayB = cx - startX;
  doc->m_nRayC = TruncSat(
      -(static_cast<double>(cx - startX) * kUfoY + static_cast<double>(kUfoY - cy) * startX));
  const int ufoX = startX;

  const double a = doc->m_nRayA, b = doc->m_nRayB, c = doc->m_nRayC;
  for (double fx = startX; rightward ? fx <= cx : fx >= cx;) {
    Sleep(20);
    const double fy = -(c + a * fx) / b;
    ComposeFrame();
    DrawPlayerLabels();
    DrawUfo(ufoX, kUfoY);
    DrawTrail(TruncSat(fx), rightward);
    DrawFireball(TruncSat(fx), TruncSat(fy));
    fx += rightward ? 2 : -2;
    PresentFrame();
  }
  ComposeFrame();
  DrawPlayerLabels();
  PresentFrame();

  // The first test that holds decides; a tank hit leaves only the clean field to test after it.
  if (IsHousePixel(cx, cy)) {
    PunchHoleDisc(Obstacle::kHouse, cx, cy, kStrikeHoleRadius);
  } else if (IsRightTankPixel(cx, cy)) {
    if (doc->m_nTurn == 1) left.m_nHits += 1;  // only a hit on the striker's opponent counts
    PlaySoundEffect(res::kSndImpact);
    right.m_nHealth -=
        kStrikeDamagePerFactor * left.m_nDamageFactor;  // the other tank's factor, always
    PlayExplosion(cx, cy);
    RestoreField();
  } else if (IsLeftTankPixel(cx, cy)) {
    if (doc->m_nTurn == 0) right.m_nHits += 1;
    PlaySoundEffect(res::kSndImpact);
    left.m_nHealth -= kStrikeDamagePerFactor * right.m_nDamageFactor;
    PlayExplosion(cx, cy);
    RestoreField();
  } else if (IsTreePixel(cx, cy)) {
    PunchHoleDisc(Obstacle::kTree, cx, cy, kStrikeHoleRadius);
  }

  if (doc->m_nTurn != 0) {
    doc->m_nTurn = 0;
    left.m_bAlienHelp = false;
  } else {
    doc->m_nTurn = 1;
    right.m_bAlienHelp = false;
  }
  doc->m_nAimX = doc->m_nAimAreaW / 2;
  doc->m_nAimY = doc->m_nAimAreaH / 2;
  doc->m_bAlienMode = false;

  if (left.m_nHealth < 0 || right.m_nHealth < 0) {
    EndMatch();
    return;
  }
  ComposeFrame();
  DrawPlayerLabels();
  PresentFrame();
}
