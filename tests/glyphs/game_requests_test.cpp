// The glyph table holds every font the game draws with at scale 1: the recorded matches of
// tests/replays, replayed headless through a font engine that notes each request, ask for none
// the table lacks, and neither do the dialogs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "app/bramorii_app.h"
#include "app/game_resources.h"
#include "framework/replay/event_log.h"
#include "framework/replay/replay_host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "framework/widgets/dialog_font.h"
#include "render/glyphs/baked_glyph_data.h"
#include "render/glyphs/glyph_table.h"
#include "render/raster/font_key.h"

namespace {

using Key = std::tuple<std::string, bool, int, FontHinting>;

// Brings a request to the same four-part key that Baked() builds from the table, with weight and
// height already turned into the bold flag and cell size, so the two sets compare directly.
Key KeyOf(const FontRequest& request) {
  const raster::FontKey k = raster::KeyOf(request);
  return {k.family, k.bold, k.cell, k.hinting};
}

std::set<Key> Baked() {
  std::set<Key> keys;
  const auto table = glyphs::ParseGlyphTable(glyphs::BakedGlyphData(), nullptr);
  for (const glyphs::Font& f : table->fonts) {
    keys.insert({f.family, f.bold, f.cell, f.hinting});
  }
  return keys;
}

// Notes the key, then lets the desktop engine draw, so a font absent from the table still yields a
// mask and the replay runs on to reveal further requests. The set keeps one entry however often a
// font is asked for.
class RecordingFonts : public IFontEngine {
 public:
  TextMask Render(const FontRequest& request, std::string_view utf8) override {
    requests.insert(KeyOf(request));
    return SharedTtfFontEngine()->Render(request, utf8);
  }
  std::set<Key> requests;
};

// Dialogs are answered from the log; one the log leaves open ends the replay.
class Headless : public TestHost {
 public:
  Headless() { KeepPresents(false); }
  struct Ended {};
  // Throwing unwinds straight out of app.Run(); the test catches it as a normal end of the replay.
  void RunModal(IDialogModel&) override { throw Ended{}; }
};

std::string Describe(const Key& k) {
  return std::get<0>(k) + (std::get<1>(k) ? " bold " : " ") + std::to_string(std::get<2>(k));
}

TEST(GameFonts, TheRecordedMatchesAskOnlyForBakedFonts) {
  const std::set<Key> baked = Baked();
  RecordingFonts fonts;
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(BRANODOL_REPLAYS_DIR)) {
    if (entry.path().extension() != ".events") continue;
    std::ifstream in(entry.path());
    std::ostringstream text;
    text << in.rdbuf();
    EventLogParse parsed = ParseEventLog(text.str(), GameResources());
    // Checked before the parse result is moved into the replay host below.
    ASSERT_EQ(parsed.error, "") << entry.path();
    Headless host;
    ReplayHost replay(host, std::move(parsed));
    // Declared after the host and fonts it refers to and before the app, so the app is destroyed
    // first and the services next.
    const ServicesScope services(replay, &fonts);
    CBRAMORIIApp app;
    try {
      // Either exception below ends this log only; requests made up to then stay in `fonts`, which
      // outlives the loop.
      app.Run();
    } catch (const TestExit&) {
    } catch (const Headless::Ended&) {
    }
    ++replayed;
  }
  // Without a minimum, an empty directory would pass with nothing checked.
  EXPECT_GE(replayed, 3);
  EXPECT_GE(fonts.requests.size(), 2u) << "the frames and the statistics draw text";
  for (const Key& k : fonts.requests) {
    // A non-fatal check, so one run names every font the table lacks.
    EXPECT_TRUE(baked.count(k)) << Describe(k);
    std::printf("the matches draw with %s\n", Describe(k).c_str());
  }
}

TEST(GameFonts, TheDialogFontAtScaleOneIsBaked) {
  CFont font;
  dlg::CreateDialogFont(&font, 1);
  EXPECT_TRUE(Baked().count(KeyOf(dlg::DialogFontRequest(font))));
  // Text drawn with no font selected needs its own entry too.
  EXPECT_TRUE(Baked().count(KeyOf(DefaultFont())));
}

}  // namespace
