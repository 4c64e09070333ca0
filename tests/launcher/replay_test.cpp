// Headless replay of whole matches: a session of the real game recorded on the test host plays
// again to the same end state and the same last frame, written as a BMP or a PNG; the end state
// tells how the program ended; refused and diverging logs leave no frame behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "app/game_resources.h"
#include "framework/framework_ids.h"
#include "framework/replay/event_log.h"
#include "framework/replay/recording_host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "launcher/launcher.h"
#include "render/raster/bmp_file.h"
#include "resources/resource_ids.h"
#include "support/played_sounds.h"
#include "support/png_reader.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  return std::ifstream(path).good();
}

std::string TankLine(const char* side, const CTank& t) {
  return std::string(side) + " " + QuoteText(t.m_strName) + " health " +
         std::to_string(t.m_nHealth) + " fuel " + std::to_string(t.m_nFuel) + " shots " +
         std::to_string(t.m_nShots) + " hits " + std::to_string(t.m_nHits) + " x " +
         std::to_string(t.m_nX) + " barrel " + std::to_string(t.m_nBarrelX) + " " +
         std::to_string(t.m_nBarrelY) + "\n";
}

std::string Hex(unsigned long long v) {
  char s[17];
  std::snprintf(s, sizeof s, "%016llx", v);
  return s;
}

// The pixels of a 24-bit BMP file as COLORREFs, top row first; empty when it is not one.
std::vector<COLORREF> ReadBmp(const std::string& path, int& width, int& height) {
  const std::string f = ReadAll(path);
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(f[at])) | uint32_t(uint8_t(f[at + 1])) << 8 |
           uint32_t(uint8_t(f[at + 2])) << 16 | uint32_t(uint8_t(f[at + 3])) << 24;
  };
  if (f.size() < 54 || f[0] != 'B' || f[1] != 'M' || uint8_t(f[28]) != 24) return {};
  width = int(u32(18));
  height = int(u32(22));
  const size_t offset = u32(10), rowBytes = (size_t(width) * 3 + 3) / 4 * 4;
  if (u32(2) != f.size() || f.size() != offset + rowBytes * height) return {};
  std::vector<COLORREF> pixels;
  for (int y = 0; y < height; ++y) {
    const size_t row = offset + rowBytes * size_t(height - 1 - y);  // stored bottom-up
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(f.data()) + row + size_t(x) * 3;
      pixels.push_back(RGB(p[2], p[1], p[0]));  // stored blue, green, red
    }
  }
  return pixels;
}

class ReplayTest : public ::testing::Test {
 protected:
  std::string dir = ::testing::TempDir();
  std::string logPath = dir + "/replay_test.events";
  std::string framePath = dir + "/replay_test.bmp";
  std::string pngPath = dir + "/replay_test.PNG";
  void SetUp() override {
    for (const std::string& p : {logPath, framePath, pngPath}) std::remove(p.c_str());
  }
  void TearDown() override { SetUp(); }
};

TEST_F(ReplayTest, ARecordedMatchReplaysToTheSameEndStateAndFrame) {
  std::string expected;
  std::vector<COLORREF> backBuffer;
  {
    // The session, played once on the test host with the recorder in between.
    TestHost host;
    EventLogWriter log;
    ASSERT_TRUE(log.Open(logPath));
    RecordingHost recorder(host, log);
    const ServicesScope services(recorder, SharedTtfFontEngine());
    CBRAMORIIApp app;
    host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_HELP, {}});
    host.ScriptDialog({res::kDlgHelp, {}, IDOK, [&host] { host.PaintNow(); }});
    host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
    host.ScriptDialog({res::kDlgNames,
                       {{res::IDC_EDIT_FIRST, "Вася"}, {res::IDC_EDIT_SECOND, "Pe\"t\\ya\n"}},
                       IDOK,
                       {}});
    for (char c : std::string("dddaawwww")) host.PostKey(c);
    for (int i = 0; i < 95; ++i) {  // the space bar held: a hit on the right tank
      host.PostKeyDown(VK_SPACE);
      host.PostChar(' ');
    }
    host.PostKeyUp(VK_SPACE);
    for (char c : std::string("ssaau")) host.PostKey(c);  // the right player: laser
    host.Post({Message::Kind::kPaint});
    for (char c : std::string("ff")) host.PostKey(c);  // aiming mode on and off
    host.PostCommand(res::ID_APP_ABOUT);
    host.ScriptDialog({res::kDlgAbout, {}, IDCANCEL, {}});
    for (char c : std::string("fdddsw")) host.PostKey(c);  // the crosshair moved, left shown
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(host.PendingDialogScripts(), 0u);
    const CBRAMORIIDoc& doc = *static_cast<CBRAMORIIView*>(app.View())->GetDoc();
    ASSERT_EQ(doc.m_tankLeft.m_nHits, 1) << "the session is meant to hit";
    ASSERT_TRUE(doc.m_bAlienMode);
    expected = TankLine("left", doc.m_tankLeft) + TankLine("right", doc.m_tankRight) +
               "turn left\nwinner none\n";
    int sounds[3] = {};
    for (int id : PlayedSoundIds(host)) {
      sounds[0] += id == res::kSndLaunch;
      sounds[1] += id == res::kSndImpact;
      sounds[2] += id == res::kSndLaser;
    }
    expected += "sounds launch " + std::to_string(sounds[0]) + " impact " +
                std::to_string(sounds[1]) + " laser " + std::to_string(sounds[2]) + "\n";
    static_cast<CBRAMORIIView*>(app.View())->GetDoc()->m_bmpBack.Settle();
    expected += "frame " + Hex(PixelHash(doc.m_bmpBack)) + "\n";
    // The replay pauses exactly as long as the session did, on the virtual clock.
    ASSERT_GT(host.NowMs(), 0u);
    expected += "paused " + std::to_string(host.NowMs()) + " ms\n";
    backBuffer.assign(doc.m_bmpBack.Bits(), doc.m_bmpBack.Bits() + size_t(doc.m_bmpBack.Width()) *
                                                                       doc.m_bmpBack.Height());
  }
  const EventLogParse parsed = ParseEventLog(ReadAll(logPath), GameResources());
  ASSERT_EQ(parsed.error, "");
  const std::string total = std::to_string(parsed.events.size());
  expected += "events " + total + " of " + total + "\nexit none (the log ended)\n";

  // The same end state and the same pixels in either format: a name ending in .png (in any
  // case) asks for PNG, any other for BMP.
  using Reader = std::vector<COLORREF> (*)(const std::string&, int&, int&);
  const std::pair<std::string, Reader> formats[] = {{framePath, ReadBmp}, {pngPath, ReadPngFile}};
  for (const auto& [path, read] : formats) {
    SCOPED_TRACE(path);
    const HeadlessReplay replay = ReplayHeadless(ReadAll(logPath), path);
    EXPECT_EQ(replay.error, "");
    EXPECT_EQ(replay.status, 0);
    EXPECT_EQ(replay.report, expected);
    int w = 0, h = 0;
    const std::vector<COLORREF> frame = read(path, w, h);
    EXPECT_EQ(w, 1035);
    EXPECT_EQ(h, 639);
    ASSERT_EQ(frame.size(), backBuffer.size()) << "the frame file is not a whole picture";
    size_t differing = 0;
    for (size_t i = 0; i < frame.size(); ++i) differing += frame[i] != (backBuffer[i] & 0xFFFFFF);
    EXPECT_EQ(differing, 0u) << "the frame file differs from the recorded session's back buffer";
  }
}

TEST_F(ReplayTest, TheEndStateSaysHowTheProgramEnded) {
  const std::string play = "dialog 224 1012\ndialog 208 1 1006=\"A\" 1008=\"B\"\n";
  struct Case {
    const char* what;
    std::string log;
    bool match;          // the end state lists the match
    std::string ending;  // the last line
  };
  const Case cases[] = {
      {"ВЫХОД in the title menu", "dialog 224 1015\n", false, "exit 0"},
      {"Escape in the title menu", "dialog 224 2\n", false, "exit 0"},
      {"Cancel in the names dialog", "dialog 224 1012\ndialog 208 2\n", false, "exit 0"},
      {"the log ends in the names dialog", "dialog 224 1012\n", false,
       "exit none (the log ended in dialog 208)"},
      {"the log ends in Help, opened from the menu", "dialog 224 1013\n", false,
       "exit none (the log ended in dialog 228)"},
      {"the log ends during a match", play + "char 100\n", true, "exit none (the log ended)"},
      {"the close box", play + "char 100\nclose\nchar 100\n", true, "exit 0 (window closed)"},
      {"Выход in the menu bar", play + "command 57665\n", true, "exit 0 (window closed)"},
      {"the log ends in the names dialog of Ctrl+N", play + "command 57600\n", true,
       "exit none (the log ended in dialog 208)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HeadlessReplay replay = ReplayHeadless("branodol-events 1\n" + c.log);
    EXPECT_EQ(replay.status, 0);
    EXPECT_EQ(replay.error, "");
    EXPECT_EQ(replay.report.rfind(c.match ? "left \"A\"" : "no match was started\n", 0), 0u)
        << replay.report;
    const std::string& r = replay.report;
    ASSERT_GE(r.size(), c.ending.size() + 1);
    EXPECT_EQ(r.substr(r.size() - c.ending.size() - 1), c.ending + "\n") << r;
  }
  // Events after the end of the program are not played, and the end state says so.
  const HeadlessReplay closed = ReplayHeadless("branodol-events 1\n" + play + "close\nchar 100\n");
  EXPECT_NE(closed.report.find("\nevents 3 of 4\n"), std::string::npos) << closed.report;
  EXPECT_NE(closed.report.find(" x 100 "), std::string::npos) << "the \"d\" after close moved it";
}

TEST_F(ReplayTest, ARefusedLogPlaysNothingAndWritesNoFrame) {
  const HeadlessReplay refused =
      ReplayHeadless("branodol-events 1\ndialog 224 1012\nkey-down 87\nfly 3\n", framePath);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.error, "line 4: unknown event \"fly\"");
  EXPECT_EQ(refused.report, "");
  EXPECT_FALSE(Exists(framePath));

  const HeadlessReplay otherVersion = ReplayHeadless("branodol-events 7\n", framePath);
  EXPECT_EQ(otherVersion.status, 2);
  EXPECT_EQ(otherVersion.error.rfind("line 1: event log version 7 is not supported", 0), 0u);
}

TEST_F(ReplayTest, ALogTheProgramLeavesStopsTheReplayWithoutAFrame) {
  struct Case {
    std::string log;
    std::string error;
  };
  const Case cases[] = {
      {"dialog 208 1\n",
       "replay stopped: line 2: dialog 224 opened, but the log has dialog 208 here"},
      {"key-down 87\n",
       "replay stopped: line 2: dialog 224 opened, but the log has key-down 87 here"},
      {"dialog 224 1012\ndialog 208 1\ndialog 208 1\n",
       "replay stopped: line 4: the log answers dialog 208, but no dialog is open"},
      // The log answers the menu twice: the second time the names dialog is open.
      {"dialog 224 1012\ndialog 224 1012\n",
       "replay stopped: line 3: dialog 208 opened, but the log has dialog 224 here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    const HeadlessReplay replay = ReplayHeadless("branodol-events 1\n" + c.log, framePath);
    EXPECT_EQ(replay.status, 2);
    EXPECT_EQ(replay.error, c.error);
    EXPECT_EQ(replay.report.substr(replay.report.rfind("exit")), "exit 2 (the replay stopped)\n");
    EXPECT_FALSE(Exists(framePath));
  }
}

// A recorded answer is played as it was typed and its names lose their format characters just
// as when typed, so the match is the same one whichever way its names came.
TEST_F(ReplayTest, ARecordedNameLosesItsFormatCharactersAsATypedOneDoes) {
  const std::string names =
      "dialog 208 1 1006=\"\xe2\x80\xaeВася\xe2\x80\xac\" 1008=\"\u200BП\u2066етя\"\n";
  const HeadlessReplay replay = ReplayHeadless("branodol-events 1\ndialog 224 1012\n" + names);
  EXPECT_EQ(replay.status, 0) << replay.error;
  EXPECT_EQ(replay.report.rfind("left \"Вася\" ", 0), 0u) << replay.report;
  EXPECT_NE(replay.report.find("\nright \"Петя\" "), std::string::npos) << replay.report;
}

TEST_F(ReplayTest, AFrameThatCannotBeWrittenIsAnError) {
  const std::string play = "branodol-events 1\ndialog 224 1012\ndialog 208 1\n";
  // Longer than an excerpt, with spaces and Cyrillic: still named whole.
  const std::string missing = dir + "/нет такой папки " + std::string(80, 'x') + "/кадр 1";
  for (const std::string ext : {".bmp", ".png"}) {
    const HeadlessReplay noDir = ReplayHeadless(play, missing + ext);
    EXPECT_EQ(noDir.status, 1);
    EXPECT_EQ(noDir.error, "cannot write \"" + missing + ext + "\": " + std::strerror(ENOENT));
    EXPECT_NE(noDir.report.find("\nframe "), std::string::npos) << "the end state is still given";
    // A directory in the frame's place: the picture is written, but cannot take its name, and
    // nothing of it is left beside.
    const std::string taken = dir + "/taken" + ext;
    rmdir(taken.c_str());  // from a run that stopped half way
    ASSERT_EQ(mkdir(taken.c_str(), 0755), 0);
    const HeadlessReplay noRename = ReplayHeadless(play, taken);
    EXPECT_EQ(noRename.status, 1);
    EXPECT_EQ(noRename.error, "cannot write \"" + taken + "\": " + std::strerror(EISDIR));
    EXPECT_EQ(rmdir(taken.c_str()), 0) << "the directory is still empty";
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      EXPECT_NE(e.path().filename().string().rfind("taken", 0), 0u) << e.path();
    }
  }

  const HeadlessReplay noMatch = ReplayHeadless("branodol-events 1\ndialog 224 1015\n", framePath);
  EXPECT_EQ(noMatch.status, 1);
  EXPECT_EQ(noMatch.error, "no frame to write to \"" + framePath + "\": no match was started");
  EXPECT_FALSE(Exists(framePath));
}

TEST(BmpFile, RowsAreBottomUpBlueFirstAndPaddedToFourBytes) {
  CBitmap bitmap;
  bitmap.CreateBitmap(3, 2, 0);
  COLORREF* p = bitmap.Bits();
  const COLORREF colours[] = {RGB(1, 2, 3),    RGB(4, 5, 6),    RGB(7, 8, 9),
                              RGB(10, 11, 12), RGB(13, 14, 15), RGB(255, 0, 128)};
  for (int i = 0; i < 6; ++i) p[i] = colours[i];
  const std::string path = ::testing::TempDir() + "/bmp_file_test.bmp";
  ASSERT_TRUE(WriteBmpFile(bitmap, path));
  const std::string f = ReadAll(path);
  std::remove(path.c_str());
  ASSERT_EQ(f.size(), 54u + 2 * 12);  // 9 bytes of pixels and 3 of padding a row
  const std::string bottom("\x0c\x0b\x0a\x0f\x0e\x0d\x80\x00\xff\0\0\0", 12);
  const std::string top("\x03\x02\x01\x06\x05\x04\x09\x08\x07\0\0\0", 12);
  EXPECT_EQ(f.substr(54), bottom + top);

  CBitmap empty;
  EXPECT_FALSE(WriteBmpFile(empty, path));
  EXPECT_NE(PixelHash(bitmap), PixelHash(empty));
}

}  // namespace
