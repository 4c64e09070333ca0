// What a hit means: the pixel-colour tests that tell what a point of the composed frame belongs
// to, the damage to a tank and the end of the match, holes in the house and the tree, the
// ground impact with its explosion and crater, and the change of turn. The weapons decide where
// they hit; this file decides what follows.
#include <array>

#include "app/bramorii_view.h"
#include "framework/afx_services.h"
#include "game/damage.h"
#include "game/hit_colours.h"
#include "game/numeric.h"
#include "resources/resource_ids.h"
#include "sound/sound_effect.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// A hit point may lie anywhere a saturated shell position can; the sprite offsets around it
// must not overflow.
int Shift(int value, int delta) {
  return TruncSat(static_cast<double>(value) + delta);
}

}  // namespace

// The hit tests run on the frame as its calls drew it, whether or not it was presented (the
// headless replay has no window): a repeated frame settles first.
COLORREF CBRAMORIIView::FramePixel(int x, int y) const {
  CBRAMORIIDoc* doc = GetDoc();
  doc->m_bmpBack.Settle();
  return doc->m_dcBack.GetPixel(x, y);
}

bool CBRAMORIIView::IsLeftTankPixel(int x, int y) const {
  return IsLeftTankColour(FramePixel(x, y));
}

bool CBRAMORIIView::IsRightTankPixel(int x, int y) const {
  return IsRightTankColour(FramePixel(x, y));
}

bool CBRAMORIIView::IsHousePixel(int x, int y) const {
  return IsHouseColour(FramePixel(x, y));
}

bool CBRAMORIIView::IsTreePixel(int x, int y) const {
  return IsTreeColour(FramePixel(x, y));
}

void CBRAMORIIView::ScoreHit(CTank& shooter, CTank& target, int x, int y, HitOrder order) {
  shooter.m_nHits += 1;
  PlaySoundEffect(res::kSndImpact);
  if (order == HitOrder::kCannon) {
    target.m_nHealth -= kDamagePerFactor * shooter.m_nDamageFactor;
    PlayExplosion(x, y);
  } else {
    // The beam's explosion still shows the old health ring.
    PlayExplosion(x, y);
    DrawPlayerLabels();
    target.m_nHealth -= kDamagePerFactor * shooter.m_nDamageFactor;
  }
  ApplyBonusLadder(shooter);
  if (target.m_nHealth < 0) EndMatch();
}

void CBRAMORIIView::PunchHoleDisc(Obstacle obstacle, int x, int y, int radius) {
  CBRAMORIIDoc* doc = GetDoc();
  PlaySoundEffect(res::kSndImpact);
  CDC& surface = obstacle == Obstacle::kHouse ? doc->m_dcHouse : doc->m_dcTree;
  const int left = obstacle == Obstacle::kHouse ? doc->m_nHouseX : doc->m_nTreeX;
  const int top = obstacle == Obstacle::kHouse ? doc->m_nHouseY : doc->m_nTreeY;
  // White is the obstacle's transparent colour: the disc becomes a hole the field shows through.
  surface.SelectStockObject(WHITE_PEN);
  surface.SelectObject(&doc->m_brWhite);
  const int cx = Shift(x, -left);
  const int cy = Shift(y, -top);
  surface.Ellipse(Shift(cx, -radius), Shift(cy, -radius), Shift(cx, radius), Shift(cy, radius));
}

void CBRAMORIIView::PunchHole(Obstacle obstacle, int x, int y, int radius) {
  PunchHoleDisc(obstacle, x, y, radius);
  ComposeFrame();
  DrawPlayerLabels();
  PresentFrame();
}

void CBRAMORIIView::GroundImpact(int x, int y) {
  PlaySoundEffect(res::kSndImpact);
  PlayExplosion(x, y);
  DrawCrater(x, y);
  DrawPlayerLabels();
  PresentFrame();
}

void CBRAMORIIView::PlayExplosion(int x, int y) {
  CBRAMORIIDoc* doc = GetDoc();
  ComposeFrame();
  DrawPlayerLabels();
  // Every frame shows only the top-left 17 x 16 of its flame, piled on the frames before it.
  struct Flame {
    const CDC* picture;
    int dx, dy;
  };
  const std::array<Flame, 3> flames = {Flame{&doc->m_dcBlast1, -9, -9},
                                       Flame{&doc->m_dcBlast2, -11, -15},
                                       Flame{&doc->m_dcBlast3, -20, -24}};
  for (size_t i = 0; i < flames.size(); ++i) {
    doc->m_dcBack.TransparentBlt(Shift(x, flames[i].dx), Shift(y, flames[i].dy), 17, 16,
                                 flames[i].picture, 0, 0, 17, 16, kWhite);
    PresentFrame();
    if (i + 1 < flames.size()) Sleep(30);
  }
  ComposeFrame();
  DrawPlayerLabels();
  PresentFrame();
}

void CBRAMORIIView::DrawCrater(int x, int y) {
  CBRAMORIIDoc* doc = GetDoc();
  // Into the field itself, so the crater stays for the rest of the match.
  doc->m_dcField.TransparentBlt(Shift(x, -10), Shift(y, -20), 38, 42, &doc->m_dcCrater, 0, 0, 38,
                                42, kWhite);
  ComposeFrame();
}

void CBRAMORIIView::EndMatch() {
  DrawStatistics();
  m_bGameOver = true;
}

void CBRAMORIIView::PassTurn() {
  CBRAMORIIDoc* doc = GetDoc();
  doc->m_nTurn = doc->m_nTurn != 0 ? 0 : 1;
}
