// Keeping the matches of a real session on the test host: each match of the session that had a
// key played in it in a file of its own that replays from a fresh start to the very state and
// frame the match was left in, the --record log written beside them, and a disk or folder that
// refuses the files never stopping the game, the player told once.
#include "history/match_recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app_match_probe.h"
#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "app/game_resources.h"
#include "app/match_report.h"
#include "framework/framework_ids.h"
#include "framework/replay/recording_host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "history/match_summary.h"
#include "history/scratch_folder.h"
#include "launcher/launcher.h"
#include "resources/resource_ids.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of an end state that say where the match stands and what it shows.
std::string Facts(const std::string& report) {
  std::string facts;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    for (const char* key : {"left ", "right ", "turn ", "winner ", "frame "}) {
      if (line.rfind(key, 0) == 0) facts += line + "\n";
    }
  }
  return facts;
}

std::string Facts(const CBRAMORIIView& view) {
  char hash[32];
  std::snprintf(hash, sizeof hash, "frame %016llx\n",
                static_cast<unsigned long long>(MatchFrameHash(view)));
  return DescribeMatchState(view) + hash;
}

// A match with a hit in it: the left player drives, aims and holds the space bar.
void PlayAHit(TestHost& host) {
  for (char c : std::string("dddaawwww")) host.PostKey(c);
  for (int i = 0; i < 95; ++i) {
    host.PostKeyDown(VK_SPACE);
    host.PostChar(' ');
  }
  host.PostKeyUp(VK_SPACE);
}

void ScriptNames(TestHost& host, const char* first, const char* second,
                 std::function<void()> whileOpen = {}) {
  host.ScriptDialog({res::kDlgNames,
                     {{res::IDC_EDIT_FIRST, first}, {res::IDC_EDIT_SECOND, second}},
                     IDOK,
                     std::move(whileOpen)});
}

long budget = 0;  // bytes the "disk" still takes
long FillingWrite(int fd, const void* data, size_t size) {
  if (budget <= 0) {
    errno = ENOSPC;
    return -1;
  }
  const long n = static_cast<long>(std::min<size_t>(size, static_cast<size_t>(budget)));
  budget -= n;
  return static_cast<long>(::write(fd, data, static_cast<size_t>(n)));
}

class MatchRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override { root = ScratchFolder("матчи"); }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(MatchRecorderTest, EachMatchReplaysFromItsOwnFileToWhereItWasLeft) {
  const history::MatchFolder folder((root / "matches").string());
  std::string first, second;
  {
    TestHost host;
    EventLogWriter log;
    ASSERT_TRUE(log.Open((root / "record.events").string()));
    RecordingHost recorder(host, log);
    const AppMatchProbe probe;
    history::MatchRecorder keeper(recorder, probe, folder, {"seed 7"});
    const ServicesScope services(keeper, SharedTtfFontEngine());
    CBRAMORIIApp app;
    const auto view = [&app] { return static_cast<const CBRAMORIIView*>(app.View()); };
    // The opening every file needs: a look at Help before the match.
    host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_HELP, {}});
    host.ScriptDialog({res::kDlgHelp, {}, IDOK, [&host] { host.PaintNow(); }});
    host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
    ScriptNames(host, "Вася", "Петя");
    PlayAHit(host);
    host.PostCommand(res::ID_FILE_NEW);
    // While the next names are asked for, the screen still shows the first match.
    ScriptNames(host, "Аня", "Боря", [&] {
      first = Facts(*view());
      host.PaintNow();
    });
    for (char c : std::string("ddds")) host.PostKey(c);
    // A third match, begun and left untouched: nothing worth keeping.
    host.PostCommand(res::ID_FILE_NEW);
    ScriptNames(host, "Юля", "Дима", [&] { second = Facts(*view()); });
    host.Post({Message::Kind::kPaint});
    host.Post({Message::Kind::kClose});
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(host.PendingDialogScripts(), 0u);
    EXPECT_TRUE(host.MessageBoxes().empty());
  }
  ASSERT_NE(first, second);
  const std::vector<std::string> kept = folder.List();
  ASSERT_EQ(kept.size(), 2u);
  for (const std::string& name : kept) {
    SCOPED_TRACE(name);
    const bool isFirst = name.find("Вася-Петя") != std::string::npos;
    const std::string text = ReadAll(folder.PathOf(name));
    EXPECT_EQ(text.find("close"), std::string::npos) << "a replay must hand over, not close";
    EXPECT_EQ(text.find("command 57600"), std::string::npos);
    const HeadlessReplay replay = ReplayHeadless(text);
    EXPECT_EQ(replay.error, "");
    EXPECT_EQ(Facts(replay.report), isFirst ? first : second);
    EXPECT_NE(replay.report.find("exit none (the log ended)"), std::string::npos) << replay.report;
    const history::MatchSummary s = history::ReadMatchSummary(folder.PathOf(name), name);
    EXPECT_EQ(s.left, isFirst ? "Вася" : "Аня");
    EXPECT_EQ(s.right, isFirst ? "Петя" : "Боря");
    EXPECT_EQ(s.winner, "none");
    EXPECT_EQ(s.turns, isFirst ? 2 : 1);  // the hit passed the turn
  }
  // The --record log holds the whole session.
  EXPECT_NE(ReadAll(root / "record.events").find("1006=\"Юля\""), std::string::npos);
}

TEST_F(MatchRecorderTest, AFolderOrDiskThatRefusesTheFilesNeverStopsTheGame) {
  fs::create_directories(root / "blocked");
  std::ofstream(root / "blocked" / "state") << "a file where the folder would go";
  struct Case {
    const char* what;
    fs::path folder;
    EventLogWriter::WriteCall write;
    size_t kept;  // files left: a full disk keeps what it took, in whole lines
  };
  const Case cases[] = {
      {"a full disk", root / "matches", FillingWrite, 1},
      {"a folder that cannot be made", root / "blocked" / "state" / "matches", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    budget = 600;
    const history::MatchFolder folder(c.folder.string());
    TestHost host;
    const AppMatchProbe probe;
    history::MatchRecorder keeper(host, probe, folder, {}, c.write);
    const ServicesScope services(keeper, SharedTtfFontEngine());
    CBRAMORIIApp app;
    size_t boxesDuringFirstMatch = 99;
    host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
    ScriptNames(host, "Вася", "Петя");
    PlayAHit(host);
    host.PostCommand(res::ID_FILE_NEW);
    ScriptNames(host, "Аня", "Боря", [&] { boxesDuringFirstMatch = host.MessageBoxes().size(); });
    for (char c2 : std::string("ddds")) host.PostKey(c2);
    host.PostCommand(res::ID_FILE_NEW);
    ScriptNames(host, "Юля", "Дима");
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.Run(), 0);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(keeper.Failed());
    // The game went on to its third match; the player was told once, when the first was over.
    const CBRAMORIIDoc& doc = *static_cast<const CBRAMORIIView*>(app.View())->GetDoc();
    EXPECT_EQ(doc.m_tankLeft.GetName(), "Юля");
    EXPECT_EQ(boxesDuringFirstMatch, 1u);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_NE(host.MessageBoxes()[0].find("не сохраняются"), std::string::npos);
    EXPECT_NE(stderrText.find("matches are not kept"), std::string::npos) << stderrText;
    const std::vector<std::string> kept = folder.List();
    ASSERT_EQ(kept.size(), c.kept);
    for (const std::string& name : kept) {
      EXPECT_EQ(ParseEventLog(ReadAll(folder.PathOf(name)), GameResources()).error, "");
    }
  }
}

}  // namespace
