// Shared helpers of the combat tests: a fixture whose host lets a test look at every present as
// it happens (the shell, the flames and the pop-ups exist only between two compositions), the
// cannon driven by key events, and a predictor that flies a shell by the flight formula over the
// frame as it stands, to find charges that reach a chosen target.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "framework/replay/forwarding_host.h"
#include "game/numeric.h"
#include "game/shell_state.h"
#include "support/game_fixture.h"

// Forwards everything to the fixture's test host; calls `onPresent` after every present.
class PresentWatch : public ForwardingHost {
 public:
  explicit PresentWatch(TestHost& inner) : ForwardingHost(inner) {}

  std::function<void()> onPresent;

  void PresentView(const CBitmap& view, const CRect& area) override {
    inner_.PresentView(view, area);
    if (onPresent) onPresent();
  }
};

// How a shell's flight ends.
enum class Outcome { kOpponent, kHouse, kTree, kGround, kNone };

struct ShellPoint {
  int x = 0, y = 0;
  bool operator==(const ShellPoint&) const = default;
};

struct Prediction {
  Outcome outcome = Outcome::kNone;
  std::vector<ShellPoint> path;  // every step's position; the last is where the flight ends
  ShellPoint End() const { return path.empty() ? ShellPoint{} : path.back(); }
};

// A barrel and a charge.
struct Shot {
  int charge = 0;
  int barrelX = 0, barrelY = 0;
  explicit operator bool() const { return charge > 0; }
};

// One flight-step present: when it happened and where the shell was.
struct StepRecord {
  uint64_t timeMs;
  ShellPoint shell;
  COLORREF windowAtShell;        // the window's pixel under the shell's centre
  std::vector<COLORREF> sprite;  // the window's 14 x 14 pixels from (x - 7, y - 7)
};

class CombatTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetHost(&watch);
  }

  // Space held for `charge` key-downs, then released.
  void Charge(int keyDowns) {
    for (int i = 0; i < keyDowns; ++i) host.PostKeyDown(VK_SPACE);
    Run();
  }
  void Release() {
    host.PostKeyUp(VK_SPACE);
    Run();
  }
  void Shoot(int charge) {
    Charge(charge);
    Release();
  }

  // Flies a shell of `side` with `charge` over the frame as it stands, as the release would.
  // The scene does not change during a flight, so one composition serves the whole path;
  // `compose` false reuses the back buffer as the last call left it.
  Prediction Predict(TankSide side, int charge, bool compose = true) {
    if (compose) {
      view().ComposeFrame();
      view().DrawPlayerLabels();
    }
    const CTank& s = side == TankSide::kLeft ? left() : right();
    const int bx = s.m_nBarrelX, by = s.m_nBarrelY;
    const double x0 = side == TankSide::kLeft ? s.m_nX + 20 + bx : s.m_nX - 25 - bx;
    const double y0 = s.m_nY - 50 - by;
    const double dx = side == TankSide::kLeft ? bx : -bx;
    const double p = charge / 5;
    Prediction out;
    int steps = 0;
    for (double t = 0.1; t < 100000.0 && steps < 20000; t += 0.1, ++steps) {
      const ShellPoint at{
          TruncSat(x0 + ((p * t) * dx) / 10.0),
          TruncSat(y0 - ((p * t * by) / 10.0 - (t * 1.0) * (t * 1.0) * 10.0 / 2.0))};
      out.path.push_back(at);
      const bool opponent = side == TankSide::kLeft ? view().IsRightTankPixel(at.x, at.y)
                                                    : view().IsLeftTankPixel(at.x, at.y);
      if (opponent) {
        out.outcome = Outcome::kOpponent;
      } else if (view().IsHousePixel(at.x, at.y)) {
        out.outcome = Outcome::kHouse;
      } else if (view().IsTreePixel(at.x, at.y)) {
        out.outcome = Outcome::kTree;
      } else if (at.y >= s.m_nY) {
        out.outcome = Outcome::kGround;
      }
      if (out.outcome != Outcome::kNone) break;
    }
    return out;
  }

  // Searches a barrel (about 50 long, from 30 up to straight up, or only the current one when
  // `keepBarrel`) and the smallest charge, a multiple of 5 up to 400, whose shell ends with
  // `wanted` and passes `accept`. The tank's barrel is left as the search last set it.
  Shot FindShot(TankSide side, Outcome wanted,
                const std::function<bool(const Prediction&)>& accept = nullptr,
                bool keepBarrel = false) {
    CTank& s = side == TankSide::kLeft ? left() : right();
    const int first = keepBarrel ? s.m_nBarrelY : 30, last = keepBarrel ? s.m_nBarrelY : 50;
    for (int by = first; by <= last; ++by) {
      if (!keepBarrel) {
        s.m_nBarrelY = by;
        s.m_nBarrelX = static_cast<int>(std::sqrt(2500.0 - by * by));
      }
      bool composed = false;
      for (int c = 5; c <= 400; c += 5) {
        const Prediction p = Predict(side, c, !composed);
        composed = true;
        if (p.outcome == wanted && (!accept || accept(p))) return {c, s.m_nBarrelX, s.m_nBarrelY};
      }
    }
    ADD_FAILURE() << "no barrel and charge give the wanted outcome";
    return {};
  }
  void Aim(TankSide side, const Shot& shot) {
    CTank& s = side == TankSide::kLeft ? left() : right();
    s.m_nBarrelX = shot.barrelX;
    s.m_nBarrelY = shot.barrelY;
  }
  // Aims and fires `shot` by key events; `side` must have the turn.
  void Fire(TankSide side, const Shot& shot) {
    Aim(side, shot);
    Shoot(shot.charge);
  }

  // Records every present from now on as a flight step.
  void WatchSteps() {
    steps.clear();
    watch.onPresent = [this] {
      StepRecord r{host.NowMs(), {g_nShellX, g_nShellY}, host.ViewPixel(g_nShellX, g_nShellY), {}};
      for (int j = 0; j < 14; ++j) {
        for (int i = 0; i < 14; ++i) {
          r.sprite.push_back(
              host.ViewPixel(TruncSat(g_nShellX - 7.0 + i), TruncSat(g_nShellY - 7.0 + j)));
        }
      }
      steps.push_back(std::move(r));
    };
  }
  // The positions of the shell in the first present of each distinct moment: one per step.
  std::vector<StepRecord> DistinctSteps() const {
    std::vector<StepRecord> out;
    for (const StepRecord& r : steps) {
      if (out.empty() || out.back().timeMs != r.timeMs) out.push_back(r);
    }
    return out;
  }

  int SleepCount(uint32_t ms) const {
    int n = 0;
    for (uint32_t s : host.Sleeps()) n += s == ms;
    return n;
  }

  PresentWatch watch{host};
  std::vector<StepRecord> steps;
};

// A copy of a surface's pixels, to compare with later.
struct Snapshot {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  static Snapshot Of(const CDC& dc) {
    CBitmap* bitmap = dc.GetSelectedBitmap();
    if (bitmap == nullptr) return Snapshot{};
    bitmap->Settle();  // the back buffer's frame as its calls drew it
    return OfBitmap(*bitmap);
  }
  static Snapshot OfBitmap(const CBitmap& b) {
    Snapshot s{b.Width(), b.Height(), {}};
    s.pixels.assign(b.Bits(), b.Bits() + static_cast<size_t>(b.Width()) * b.Height());
    return s;
  }
  COLORREF At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
    return pixels[static_cast<size_t>(y) * width + x];
  }
};

// The built-in picture `id` as a fresh load gives it.
inline Snapshot FreshPicture(int id) {
  CBitmap b;
  b.LoadBitmap(id);
  return Snapshot::OfBitmap(b);
}

// `before` with the hole PunchHole cuts: a white disc of radius `r` around (cx, cy) of the
// picture, drawn with the same raster layer.
inline Snapshot WithHole(const Snapshot& before, int cx, int cy, int r) {
  CBitmap bitmap;
  bitmap.CreateBitmap(before.width, before.height, 0);
  std::copy(before.pixels.begin(), before.pixels.end(), bitmap.Bits());
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&bitmap);
  dc.SelectStockObject(WHITE_PEN);
  CBrush white(0xFFFFFF);
  dc.SelectObject(&white);
  dc.Ellipse(cx - r, cy - r, cx + r, cy + r);
  dc.DeleteDC();
  return Snapshot::OfBitmap(bitmap);
}
