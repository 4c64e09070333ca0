// Every frame the window showed during a recorded match, hashed at the moment it was presented,
// against the lists kept beside the logs (tests/replays/NAME.frames). The lists were made by
// the present path that copied each whole frame into a window-sized surface, so any change of
// what reaches the window, or when, shows here frame by frame. BRANODOL_WRITE_FRAMES=1 writes
// the lists instead, after a change of the game's pictures that is meant.
#include <gtest/gtest.h>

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

// The test host as the headless replay uses it, hashing the view after every present.
class FrameHashingHost : public TestHost {
 public:
  bool GetMessage(Message& out) override { return TestHost::GetMessage(out); }
  void RunModal(IDialogModel&) override { throw std::logic_error("the log ended in a dialog"); }
  void PresentView(const CBitmap& pixels, const CRect& area) override {
    TestHost::PresentView(pixels, area);
    char line[64];
    std::snprintf(line, sizeof line, "%d %d %d %d %016llx\n", area.left, area.top, area.right,
                  area.bottom, static_cast<unsigned long long>(FrameHash(*ViewSurface())));
    frames += line;
  }
  std::string frames;  // one line a present: its area and the hash of the whole view after it
};

std::string PresentedFrames(const std::string& logText) {
  EventLogParse parsed = ParseEventLog(logText, GameResources());
  EXPECT_EQ(parsed.error, "");
  FrameHashingHost host;
  ReplayHost replay(host, std::move(parsed.events));
  SetHost(&replay);
  InstallTestFonts();
  {
    CBRAMORIIApp app;
    try {
      app.Run();
    } catch (const TestExit&) {
    }
    EXPECT_EQ(replay.Divergence(), "");
    EXPECT_EQ(replay.Played(), replay.Total());
  }
  SetHost(nullptr);
  return host.frames;
}

TEST(PresentedFrames, EveryFrameOfTheRecordedMatchesIsShownAsBefore) {
  // The cannon duel shows the title, the barrel, shell flights, explosions, hits and misses, the
  // aiming frame, the statistics screen and a repaint over it.
  for (const char* name : {"cannon_duel"}) {
    SCOPED_TRACE(name);
    const std::string base = std::string(BRANODOL_REPLAYS_DIR) + "/" + name;
    const std::string frames = PresentedFrames(ReadAll(base + ".events"));
    ASSERT_FALSE(frames.empty());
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
