// Every frame the window showed during a recorded match, hashed at the moment it was presented,
// against the lists kept beside the logs (tests/replays/NAME.frames). The lists were made by
// the present path that copied each whole frame into a window-sized surface, so any change of
// what reaches the window, or when, shows here frame by frame. BRANODOL_WRITE_FRAMES=1 writes
// the lists instead, after a change of the game's pictures that is meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/bramorii_app.h"
#include "app/game_resources.h"
#include "framework/replay/event_log.h"
#include "framework/replay/replay_host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Eight lanes of rotate-and-xor over the pixels, in vector registers: cheap enough to hash the
// thousands of frames of a match whole, and each step is invertible, so any single changed
// pixel changes the hash.
uint64_t FrameHash(const CBitmap& frame) {
  using Lanes = uint32_t __attribute__((vector_size(32)));
  const size_t n = static_cast<size_t>(frame.Width()) * static_cast<size_t>(frame.Height());
  const COLORREF* p = frame.Bits();
  Lanes acc = {1, 2, 3, 4, 5, 6, 7, 8};
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    Lanes v;
    std::memcpy(&v, p + i, sizeof v);
    acc = ((acc << 5) | (acc >> 27)) ^ (v & 0xFFFFFFu);
  }
  uint64_t h = static_cast<uint64_t>(frame.Width()) << 32 | static_cast<uint64_t>(frame.Height());
  for (; i < n; ++i) h = (h ^ (p[i] & 0xFFFFFFu)) * 0x100000001B3ull;
  for (int k = 0; k < 8; ++k) h = (h ^ acc[k]) * 0x9E3779B97F4A7C15ull;
  return h;
}

CRect Clip(const CRect& r, const CRect& to) {
  const CRect c{std::max(r.left, to.left), std::max(r.top, to.top), std::min(r.right, to.right),
                std::min(r.bottom, to.bottom)};
  return c.IsEmpty() ? CRect{} : c;
}

// A copy of the presented frames kept up to date as the window host keeps its own: from one
// present of a bitmap to the next, only the boxes its change log names are copied over.
class LoggedCopy {
 public:
  // Brings the copy up to date with this present; false when a pixel of `area` then differs.
  bool Present(const CBitmap& pixels, const CRect& area) {
    if (kept_.Width() != pixels.Width() || kept_.Height() != pixels.Height()) {
      kept_.CreateBitmap(pixels.Width(), pixels.Height());
      source_ = nullptr;
    }
    boxes_.clear();
    const bool sinceLast = source_ == &pixels && area.left == area_.left && area.top == area_.top &&
                           area.right == area_.right && area.bottom == area_.bottom &&
                           pixels.ChangesSince(version_, boxes_);
    if (sinceLast) {
      ++fromLog;
    } else {
      boxes_.assign(1, area);
    }
    for (const CRect& box : boxes_) CopyArea(pixels, Clip(box, area));
    source_ = &pixels;
    version_ = pixels.Version();
    area_ = area;
    const CRect all = Clip(area, {0, 0, pixels.Width(), pixels.Height()});
    for (int y = all.top; y < all.bottom; ++y) {
      const size_t row = static_cast<size_t>(y) * static_cast<size_t>(pixels.Width());
      if (std::memcmp(kept_.Bits() + row + all.left, pixels.Bits() + row + all.left,
                      static_cast<size_t>(all.Width()) * 4) != 0) {
        return false;
      }
    }
    return true;
  }
  long fromLog = 0;  // presents brought up to date from the log alone

 private:
  void CopyArea(const CBitmap& from, const CRect& box) {
    for (int y = box.top; y < box.bottom; ++y) {
      const size_t row = static_cast<size_t>(y) * static_cast<size_t>(from.Width());
      std::memcpy(kept_.Bits() + row + box.left, from.Bits() + row + box.left,
                  static_cast<size_t>(box.Width()) * 4);
    }
  }
  CBitmap kept_;
  const CBitmap* source_ = nullptr;
  uint64_t version_ = 0;
  CRect area_;
  std::vector<CRect> boxes_;
};

// The test host as the headless replay uses it, hashing the view after every present.
class FrameHashingHost : public TestHost {
 public:
  bool GetMessage(Message& out) override { return TestHost::GetMessage(out); }
  void RunModal(IDialogModel&) override { throw std::logic_error("the log ended in a dialog"); }
  void PresentView(const CBitmap& pixels, const CRect& area) override {
    TestHost::PresentView(pixels, area);
    ++presents;
    if (!logged.Present(pixels, area) && firstWrongFromLog == 0) firstWrongFromLog = presents;
    char line[64];
    std::snprintf(line, sizeof line, "%d %d %d %d %016llx\n", area.left, area.top, area.right,
                  area.bottom, static_cast<unsigned long long>(FrameHash(*ViewSurface())));
    frames += line;
  }
  std::string frames;  // one line a present: its area and the hash of the whole view after it
  LoggedCopy logged;
  long presents = 0;
  long firstWrongFromLog = 0;  // the first present the logged copy got wrong (0: none)
};

struct Presented {
  std::string frames;
  long presents = 0, fromLog = 0, firstWrongFromLog = 0;
};

Presented PresentedFrames(const std::string& logText) {
  EventLogParse parsed = ParseEventLog(logText, GameResources());
  EXPECT_EQ(parsed.error, "");
  FrameHashingHost host;
  ReplayHost replay(host, std::move(parsed));
  const ServicesScope services(replay, SharedTtfFontEngine());
  {
    CBRAMORIIApp app;
    try {
      app.Run();
    } catch (const TestExit&) {
    }
    EXPECT_EQ(replay.Divergence(), "");
    EXPECT_EQ(replay.Played(), replay.Total());
  }
  return {host.frames, host.presents, host.logged.fromLog, host.firstWrongFromLog};
}

TEST(PresentedFrames, EveryFrameOfTheRecordedMatchesIsShownAsBefore) {
  // The cannon duel shows the title, the barrel, shell flights, explosions, hits and misses, the
  // aiming frame, the statistics screen and a repaint over it.
  for (const char* name : {"cannon_duel"}) {
    SCOPED_TRACE(name);
    const std::string base = std::string(BRANODOL_REPLAYS_DIR) + "/" + name;
    const Presented presented = PresentedFrames(ReadAll(base + ".events"));
    const std::string& frames = presented.frames;
    ASSERT_FALSE(frames.empty());
    // The window host copies only what the frames' change logs name: that alone must give
    // every frame, and must be what happens for nearly all of them.
    EXPECT_EQ(presented.firstWrongFromLog, 0) << "the logged copy is wrong from that present on";
    EXPECT_GT(presented.fromLog * 10, presented.presents * 9)
        << presented.fromLog << " of " << presented.presents << " presents from the log";
    if (const char* write = std::getenv("BRANODOL_WRITE_FRAMES"); write && *write == '1') {
      std::ofstream(base + ".frames", std::ios::binary) << frames;
      continue;
    }
    const std::string expected = ReadAll(base + ".frames");
    ASSERT_FALSE(expected.empty()) << "no " << base << ".frames";
    if (frames == expected) continue;
    // Name the first frame that differs rather than dumping thousands of lines.
    std::istringstream a(expected), b(frames);
    std::string wanted, got;
    for (int present = 1;; ++present) {
      const bool moreWanted = static_cast<bool>(std::getline(a, wanted));
      const bool moreGot = static_cast<bool>(std::getline(b, got));
      if (!moreWanted && !moreGot) break;
      if (wanted != got || moreWanted != moreGot) {
        ADD_FAILURE() << "present " << present << ": expected \"" << (moreWanted ? wanted : "")
                      << "\", got \"" << (moreGot ? got : "") << "\"";
        break;
      }
    }
  }
}

}  // namespace
