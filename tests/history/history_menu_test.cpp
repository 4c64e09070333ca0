// The Файл menu's kept-match items, below the game: either one chosen leaves the session as the
// close box does, with the match file to watch; a list closed, or no match kept, leaves the
// game as it was; and neither item reaches an event log. The list's rows: a file that cannot be
// read is shown but not watched, and its full path can always be seen.
#include "history/history_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/bramorii_app.h"
#include "framework/framework_ids.h"
#include "framework/replay/recording_host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "history/match_summary.h"
#include "history/matches_dialog.h"
#include "history/scratch_folder.h"
#include "resources/resource_ids.h"

namespace {

namespace fs = std::filesystem;

class HistoryMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = ScratchFolder("меню матчей");
    fs::create_directories(root / "matches");
    const std::string ours = "branodol-events 1\n# left \"A\"\n# right \"B\"\n";
    std::ofstream(root / "matches" / kOlder) << ours;
    std::ofstream(root / "matches" / kNewest) << ours;
    std::ofstream(root / "matches" / kBroken) << "not a log";
  }
  void TearDown() override { fs::remove_all(root); }

  static constexpr const char* kNewest = "2026-12-19_22-05-31_A-B.events";
  static constexpr const char* kBroken = "2026-12-19_21-00-00_A-B.events";
  static constexpr const char* kOlder = "2026-12-18_10-00-00_A-B.events";
  fs::path root;
};

TEST_F(HistoryMenuTest, AChosenMatchEndsTheSessionAndNoLogHoldsTheItems) {
  struct Case {
    const char* what;
    bool folder;
    uint32_t command;
    int button;           // of the list; 0 when none opens
    std::string watched;  // empty: the session goes on
    size_t boxes;
  };
  const Case cases[] = {
      {"the last match", true, res::ID_HISTORY_LAST, 0, kNewest, 0},
      {"the list's first row", true, res::ID_HISTORY_LIST, res::IDC_MATCH_WATCH, kNewest, 0},
      {"Enter in the list", true, res::ID_HISTORY_LIST, IDOK, kNewest, 0},
      {"the list closed", true, res::ID_HISTORY_LIST, IDCANCEL, "", 0},
      {"no folder: nothing to watch", false, res::ID_HISTORY_LAST, 0, "", 1},
      {"no folder: no list", false, res::ID_HISTORY_LIST, 0, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestHost host;
    std::optional<history::MatchFolder> folder;
    if (c.folder) folder.emplace((root / "matches").string());
    history::HistoryMenu menu(host, folder);
    EventLogWriter log;
    ASSERT_TRUE(log.Open((root / "record.events").string()));
    RecordingHost recorder(menu, log);
    const ServicesScope services(recorder, SharedTtfFontEngine());
    const CBRAMORIIApp app;  // the list's template comes from the application
    host.PostCommand(c.command);
    host.PostKey('d');
    if (c.button) host.ScriptDialog({res::kDlgMatches, {}, c.button, {}});
    Message m;
    ASSERT_TRUE(recorder.GetMessage(m));
    EXPECT_EQ(m.kind, c.watched.empty() ? Message::Kind::kKeyDown : Message::Kind::kClose);
    EXPECT_EQ(menu.WatchNext(), c.watched.empty() ? "" : (root / "matches" / c.watched).string());
    EXPECT_EQ(host.MessageBoxes().size(), c.boxes);
    EXPECT_EQ(host.PendingDialogScripts(), 0u);
    std::ifstream in(root / "record.events");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text.find("command"), std::string::npos) << text;
  }
}

TEST_F(HistoryMenuTest, TheListShowsEveryFileButWatchesOnlyOnesThatRead) {
  TestHost host;
  const ServicesScope services(host, SharedTtfFontEngine());
  const CBRAMORIIApp app;
  const history::MatchFolder folder((root / "matches").string());
  history::MatchesDialog dialog(folder, folder.List(), host);
  EXPECT_EQ(dialog.GetItemText(res::IDC_MATCH_LIST),
            "2026-12-19 22:05\tA - B\t?\t?\t?\n"
            "2026-12-19 21:00\tфайл не читается\n"
            "2026-12-18 10:00\tA - B\t?\t?\t?");
  dialog.SetItemSelection(res::IDC_MATCH_LIST, 7);  // no such row: the selection stays
  EXPECT_EQ(dialog.GetItemSelection(res::IDC_MATCH_LIST), 0);
  dialog.SetItemSelection(res::IDC_MATCH_LIST, 1);
  dialog.OnCommand(res::IDC_MATCH_FILE);
  ASSERT_EQ(host.MessageBoxes().size(), 1u);
  EXPECT_NE(host.MessageBoxes()[0].find((root / "matches" / kBroken).string()), std::string::npos);
  dialog.OnCommand(res::IDC_MATCH_WATCH);
  EXPECT_FALSE(dialog.Ended()) << "an unreadable file cannot be watched";
  EXPECT_EQ(host.MessageBoxes().size(), 2u);
  dialog.SetItemSelection(res::IDC_MATCH_LIST, 2);
  dialog.OnCommand(res::IDC_MATCH_WATCH);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(dialog.Chosen(), kOlder);
}

}  // namespace
