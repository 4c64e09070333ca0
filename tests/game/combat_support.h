// Shared helpers of the combat tests: a fixture whose host lets a test look at every present as
// it happens (the shell, the flames and the pop-ups exist only between two compositions), the
// cannon driven by key events, and a predictor that flies a shell by the flight formula over the
// frame as it stands, to find charges that reach a chosen target.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/numeric.h"
#include "game/shell_state.h"
#include "support/game_fixture.h"

// Forwards everything to the fixture's test host; calls `onPresent` after every present.
class PresentWatch : public IHost {
 public:
  explicit PresentWatch(TestHost& inner) : inner_(inner) {}

  std::function<void()> onPresent;

  bool CreateMainWindow(const WindowSpec& spec, IHostEvents* events) override {
    return inner_.CreateMainWindow(spec, events);
  }
  void ShowMainWindow() override { inner_.ShowMainWindow(); }
  bool GetMessage(Message& out) override { return inner_.GetMessage(out); }
  void PresentView(const CBitmap& view, const CRect& area) override {
    inner_.PresentView(view, area);
    if (onPresent) onPresent();
  }
  void Sleep(uint32_t ms) override { inner_.Sleep(ms); }
  void RunModal(IDialogModel& dialog) override { inner_.RunModal(dialog); }
  void MessageBox(const std::string& text, const std::string& caption) override {
    inner_.MessageBox(text, caption);
  }
  bool PlayWave(const uint8_t* data, size_t size) override { return inner_.PlayWave(data, size); }
  void SetStatusText(const std::string& text) override { inner_.SetStatusText(text); }
  [[noreturn]] void ExitProcess(int status) override { inner_.ExitProcess(status); }

 private:
  TestHost& inner_;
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

// One flight-step present: when it happened and where the shell was.
struct StepRecord {
  uint64_t timeMs;
  ShellPoint shell;
  COLORREF windowAtShell;  // the window's pixel under the shell's centre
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

  // Flies a shell of the side whose turn it is with `charge` over the current frame, as the
  // release would: the scene does not change during a flight, so one composition serves.
  Prediction Predict(TankSide side, int charge) {
    view().ComposeFrame();
    view().DrawPlayerLabels();
    const CTank& s = side == TankSide::kLeft ? left() : right();
    const int bx = s.m_nBarrelX, by = s.m_nBarrelY;
    const double x0 = side == TankSide::kLeft ? s.m_nX + 20 + bx : s.m_nX - 25 - bx;
    const double y0 = s.m_nY - 50 - by;
    const double dx = side == TankSide::kLeft ? bx : -bx;
    const double p = charge / 5;
    Prediction out;
    int steps = 0;
    for (double t = 0.1; t < 100000.0 && steps < 20000; t += 0.1, ++steps) {
      const ShellPoint at{TruncSat(x0 + ((p * t) * dx) / 10.0),
                          TruncSat(y0 - ((p * t * by) / 10.0 - (t * 1.0) * (t * 1.0) * 10.0 / 2.0))};
      out.path.push_back(at);
      const bool opponent = side == TankSide::kLeft ? view().IsRightTankPixel(at.x, at.y)
                                                    : view().IsLeftTankPixel(at.x, at.y);
      if (opponent) out.outcome = Outcome::kOpponent;
      else if (view().IsHousePixel(at.x, at.y)) out.outcome = Outcome::kHouse;
      else if (view().IsTreePixel(at.x, at.y)) out.outcome = Outcome::kTree;
      else if (at.y >= s.m_nY) out.outcome = Outcome::kGround;
      if (out.outcome != Outcome::kNone) break;
    }
    return out;
  }

  // The smallest multiple of 5 in [from, to] whose shell ends with `wanted` and passes `accept`.
  int FindCharge(TankSide side, Outcome wanted, int from, int to,
                 const std::function<bool(const Prediction&)>& accept = nullptr) {
    for (int c = from; c <= to; c += 5) {
      const Prediction p = Predict(side, c);
      if (p.outcome == wanted && (!accept || accept(p))) return c;
    }
    ADD_FAILURE() << "no charge in [" << from << ", " << to << "] gives the wanted outcome";
    return 0;
  }

  // Records every present from now on as a flight step.
  void WatchSteps() {
    steps.clear();
    watch.onPresent = [this] {
      steps.push_back({host.NowMs(), {g_nShellX, g_nShellY}, host.ViewPixel(g_nShellX, g_nShellY)});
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
    Snapshot s{dc.Width(), dc.Height(), {}};
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) s.pixels.push_back(dc.GetPixel(x, y));
    return s;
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
