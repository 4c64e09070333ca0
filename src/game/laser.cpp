// The laser: a short beam that runs from the barrel tip across the field, frame by frame,
// bouncing off the reflector bars painted into the battlefield, until it touches the opponent,
// burns a hole into the tree or the block of flats, or leaves the field. The path itself is
// CLaserBeam's; this file plays it: pauses, frames, sounds and the endings.
#include "app/bramorii_view.h"
#include "framework/afx_services.h"
#include "game/laser_trace.h"
#include "resources/resource_ids.h"
#include "sound/sound_effect.h"

namespace {

constexpr int kLaserHoleRadius = 30;  // the cannon's is 20
constexpr int kFuelPerShot = 20;      // four shots empty a full tank
constexpr uint32_t kFramePauseMs = 15;

void DrawBeam(CDC& back, CPen& pen, const BeamSegment& beam) {
  back.SelectObject(&pen);
  back.MoveTo(beam.tail.x, beam.tail.y);
  if (beam.bend) back.LineTo(beam.bend->x, beam.bend->y);
  back.LineTo(beam.head.x, beam.head.y);
}

}  // namespace

void CBRAMORIIView::FireLaser(TankSide side) {
  CBRAMORIIDoc* doc = GetDoc();
  const bool isLeft = side == TankSide::kLeft;
  CTank& shooter = isLeft ? doc->m_tankLeft : doc->m_tankRight;
  CTank& target = isLeft ? doc->m_tankRight : doc->m_tankLeft;

  PlaySoundEffect(res::kSndLaser);
  doc->m_bLaser = true;
  shooter.m_nShots += 1;
  shooter.m_nFuel -= kFuelPerShot;

  // The window's shot: a pause and a composed frame with the beam per frame.
  struct WindowFrame {
    CBRAMORIIView& view;
    CBRAMORIIDoc& doc;
    bool isLeft;
    void Pause() { Sleep(kFramePauseMs); }
    void Turned() { PlaySoundEffect(res::kSndLaser); }
    void Show(const BeamSegment& segment) {
      view.ComposeFrame();
      DrawBeam(doc.m_dcBack, doc.m_penLaser, segment);
      view.DrawPlayerLabels();
      view.PresentFrame();
    }
    COLORREF Colour(int x, int y) const { return view.FramePixel(x, y); }
    bool IsTarget(int x, int y) const {
      return isLeft ? view.IsRightTankPixel(x, y) : view.IsLeftTankPixel(x, y);
    }
    bool IsHouse(int x, int y) const { return view.IsHousePixel(x, y); }
    bool IsTree(int x, int y) const { return view.IsTreePixel(x, y); }
  } frame{*this, *doc, isLeft};

  const BeamStop stop = TraceLaser(BeamFromBarrel(shooter, isLeft), isLeft, frame);
  const BeamPoint tip = stop.tip;
  switch (stop.end) {
    case BeamEnd::kTank:
      ScoreHit(shooter, target, tip.x, tip.y, HitOrder::kLaser);
      break;
    case BeamEnd::kHouse:
      PunchHole(Obstacle::kHouse, tip.x, tip.y, kLaserHoleRadius);
      break;
    case BeamEnd::kTree:
      PunchHole(Obstacle::kTree, tip.x, tip.y, kLaserHoleRadius);
      break;
    case BeamEnd::kLeftField:
      ComposeFrame();  // removes the beam
      DrawPlayerLabels();
      PresentFrame();
      break;
  }
}
