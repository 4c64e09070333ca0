// The cannon: the space bar's key-down charges (one unit per key-down, shown by the power gauge),
// its key-up fires a shell that flies under gravity, frame by frame, until it meets the other
// tank, the house, the tree or the ground line. The turn passes after every shot.
#include <algorithm>
#include <limits>

#include "app/bramorii_view.h"
#include "framework/afx_services.h"
#include "game/numeric.h"
#include "game/shell_flight.h"
#include "game/shell_state.h"
#include "resources/resource_ids.h"
#include "sound/sound_effect.h"

int32_t g_nPower = 0;
int32_t g_nShellDirX = 0;
int32_t g_nShellDirY = 0;
int32_t g_nShellX = 0;
int32_t g_nShellY = 0;

namespace {

constexpr uint32_t kSpace = 32;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBallTransparent = 0x00FFFF;  // the ball sits on yellow, not white
constexpr int kGaugeHeight = 25;
constexpr int kShellHoleRadius = 20;  // the laser burns 30

bool CannonReady(const CBRAMORIIDoc& doc) {
  return doc.m_bStarted && !doc.m_bAlienMode;
}

// The charge is unbounded, the gauge pictures are not: only the part of the requested strip
// that the picture has is drawn, so the strip stops growing at the picture's width.
void DrawGaugeStrip(CBRAMORIIDoc& doc, int charge) {
  if (doc.m_nTurn == 1) {
    const CDC& gauge = doc.m_dcGaugeLeft;
    const int w = std::min(charge, gauge.Width());
    const int h = std::min(kGaugeHeight, gauge.Height());
    if (w <= 0 || h <= 0) return;
    doc.m_dcBack.TransparentBlt(14, 10, w, h, &gauge, 0, 0, w, h, kWhite);
  } else if (doc.m_nTurn == 0) {
    // The right strip is the right-hand `charge` columns of a 205-wide picture, ending at 1008.
    const CDC& gauge = doc.m_dcGaugeRight;
    const int end = std::min(205, gauge.Width());
    const int sx = std::max(0, 205 - charge);
    const int w = end - sx;
    const int h = std::min(kGaugeHeight, gauge.Height());
    if (w <= 0 || h <= 0) return;
    doc.m_dcBack.TransparentBlt(1008 - 205 + sx, 10, w, h, &gauge, sx, 0, w, h, kWhite);
  }
}

// A saturated shell position must not overflow when the sprite is placed around it.
int Shift(int value, int delta) {
  return TruncSat(static_cast<double>(value) + delta);
}

}  // namespace

void CBRAMORIIView::OnKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) {
  (void)repeat, (void)flags;
  CBRAMORIIDoc* doc = GetDoc();
  if (CannonReady(*doc) && vk == kSpace) {
    // Held for ever, the charge stops at the largest count rather than wrapping.
    if (doc->m_nCharge < std::numeric_limits<int>::max()) doc->m_nCharge += 1;
    DrawGaugeStrip(*doc, doc->m_nCharge);
    DrawPlayerLabels();
    PresentFrame();
  }
  Default();
}

void CBRAMORIIView::OnKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags) {
  (void)repeat, (void)flags;
  CBRAMORIIDoc* doc = GetDoc();
  if (CannonReady(*doc) && vk == kSpace) {
    g_nPower = doc->m_nCharge / 5;
    doc->m_nCharge = 0;
    if (doc->m_nTurn == 1) {
      FireShell(TankSide::kLeft);
    } else if (doc->m_nTurn == 0) {
      FireShell(TankSide::kRight);
    }
    PassTurn();  // also after a shot that ended the match
  }
  Default();
}

void CBRAMORIIView::DrawShell(int x, int y) {
  CBRAMORIIDoc* doc = GetDoc();
  doc->m_dcBack.TransparentBlt(Shift(x, -7), Shift(y, -7), 14, 14, &doc->m_dcBall, 0, 0, 14, 14,
                               kBallTransparent);
}

void CBRAMORIIView::FireShell(TankSide side) {
  CBRAMORIIDoc* doc = GetDoc();
  const bool left = side == TankSide::kLeft;
  CTank& shooter = left ? doc->m_tankLeft : doc->m_tankRight;
  CTank& opponent = left ? doc->m_tankRight : doc->m_tankLeft;
  const ShellLaunch launch = LaunchFromBarrel(shooter, left, g_nPower);

  shooter.m_nShots += 1;
  g_nShellX = 0;
  g_nShellY = 0;
  g_nShellDirX = launch.dirX;
  g_nShellDirY = launch.dirY;
  PlaySoundEffect(res::kSndLaunch);

  // The window's flight: a pause and a frame per step, the shell drawn after the tests.
  struct WindowFrame {
    CBRAMORIIView& view;
    bool left;
    bool Step(int x, int y) {
      Sleep(5);
      g_nShellX = x;
      g_nShellY = y;
      // The tests read the frame without the shell, which is drawn only after them.
      view.ComposeFrame();
      view.DrawPlayerLabels();
      return true;
    }
    bool IsTarget(int x, int y) const {
      return left ? view.IsRightTankPixel(x, y) : view.IsLeftTankPixel(x, y);
    }
    bool IsHouse(int x, int y) const { return view.IsHousePixel(x, y); }
    bool IsTree(int x, int y) const { return view.IsTreePixel(x, y); }
    void Fly(int x, int y) {
      view.DrawShell(x, y);
      view.PresentFrame();
    }
  } frame{*this, left};

  const ShellStop stop = TraceShell(launch, frame);
  switch (stop.end) {
    case ShellEnd::kTank:
      ScoreHit(shooter, opponent, stop.x, stop.y);
      break;
    case ShellEnd::kHouse:
      PunchHole(Obstacle::kHouse, stop.x, stop.y, kShellHoleRadius);
      break;
    case ShellEnd::kTree:
      PunchHole(Obstacle::kTree, stop.x, stop.y, kShellHoleRadius);
      break;
    case ShellEnd::kGround:
      GroundImpact(stop.x, stop.y);
      break;
    case ShellEnd::kNone:
      break;
  }
}
