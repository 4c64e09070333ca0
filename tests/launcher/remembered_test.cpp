// The settings file under the command line: what each run takes from it, what it saves back, and
// that replays, help and a refused command line leave it alone.
#include "launcher/remembered.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_files.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own scratch directory, which Run passes off as XDG_CONFIG_HOME, so the
// settings file is the one File() names. Tests write that file, call Run, then compare the
// options, the file and the lines reported in `said_`. Each Run makes a new store, so settings
// pass from one run to the next only through the file.
class RememberedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_ = MakeScratchDir("remembered");
    // With an empty path File() would turn into the relative "branodol/settings.ini" in the
    // working directory. A fatal failure here keeps the test's body from running.
    ASSERT_FALSE(config_.empty());
  }
  void TearDown() override { RemoveScratchDir(config_); }

  std::string File() const { return (config_ / "branodol" / "settings.ini").string(); }
  void Write(const std::string& text) const { WriteWholeFile(File(), text); }
  std::string Read() const { return ReadWholeFile(File()); }
  // Reads the line with the file under it; `relayEnv` is BRANODOL_RELAY, if set.
  bool Run(const std::vector<std::string>& args, LaunchOptions& options,
           const char* relayEnv = nullptr) {
    // Kept in a local variable because the lookup returns a pointer into it, which must stay valid
    // until ReadLaunchOptions is done.
    const std::string config = config_.string();
    const tr::EnvLookup env = [&config, relayEnv](const char* name) -> const char* {
      if (std::string_view(name) == "XDG_CONFIG_HOME") return config.c_str();
      if (std::string_view(name) == "BRANODOL_RELAY") return relayEnv;
      return nullptr;
    };
    settings::SettingsStore store([this](const std::string& line) { said_.push_back(line); });
    std::string error;
    return ReadLaunchOptions(args, env, store, options, error);
  }

  fs::path config_;
  std::vector<std::string> said_;
};

// The scale and history differ from what a run gets without the file, 1 and on, so finding 3 and
// off in the options shows that the file was read.
constexpr const char* kStored =
    "scale = 3\nsound = off\nfullscreen = on\nlanguage = en\nright.computer = on\n"
    "right.level = 1\nrelay = r.example:5000\nhistory = off\n";

TEST_F(RememberedTest, TheCommandLineWinsAndWhatItGivesIsSaved) {
  struct Case {
    std::vector<std::string> args;
    const char* relayEnv;
    int scale;
    bool sound;
    bool fullscreen;
    tr::Language language;
    PlayerKind left, right;
    int rightLevel;
    std::string relay;               // the relay dialled; empty: none
    std::vector<std::string> saved;  // lines the file holds afterwards; empty: left as it was
  };
  const PlayerKind H = PlayerKind::kHuman, C = PlayerKind::kComputer;
  const tr::Language en = tr::Language::kEnglish, ru = tr::Language::kRussian;
  // The stored computer player appears only in games at one keyboard: the rows with --host and
  // --join have people on both sides. The stored relay is used by --host, but neither by a plain
  // run nor by --join with an address.
  const Case cases[] = {
      {{}, nullptr, 3, false, true, en, H, C, 1, "", {}},
      {{"--scale", "1", "--sound", "--lang", "ru"},
       nullptr,
       1,
       true,
       true,
       ru,
       H,
       C,
       1,
       "",
       {"scale = 1", "sound = on", "language = ru", "fullscreen = on"}},
      {{"--nosound", "--fullscreen"}, nullptr, 3, false, true, en, H, C, 1, "", {}},
      // --computer is for its run: the boxes come from it alone, and the file keeps its own.
      {{"--computer", "left:2"}, nullptr, 3, false, true, en, C, H, 2, "", {}},
      // The relay: --relay, then BRANODOL_RELAY, then the file; only --relay is saved.
      {{"--host"}, nullptr, 3, false, true, en, H, H, 2, "r.example", {}},
      {{"--host"}, "e.example", 3, false, true, en, H, H, 2, "e.example", {}},
      {{"--relay", "[::1]:6000", "--host"},
       "e.example",
       3,
       false,
       true,
       en,
       H,
       H,
       2,
       "::1",
       {"relay = [::1]:6000", "scale = 3"}},
      {{"--join", "10.0.0.1"}, nullptr, 3, false, true, en, H, H, 2, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Written again for each row, so that what one row saves does not reach the next.
    Write(kStored);
    LaunchOptions o;
    ASSERT_TRUE(Run(c.args, o, c.relayEnv));
    EXPECT_EQ(o.scale, c.scale);
    EXPECT_EQ(o.sound, c.sound);
    EXPECT_EQ(o.fullscreen, c.fullscreen);
    EXPECT_EQ(o.language, c.language);
    EXPECT_EQ(o.setup.left.kind, c.left);
    EXPECT_EQ(o.setup.right.kind, c.right);
    EXPECT_EQ(o.setup.right.level, c.rightLevel);
    EXPECT_EQ(o.relayAddress, c.relay);
    EXPECT_FALSE(o.history);
    if (c.saved.empty()) {
      // The whole text is compared, so even a rewrite that kept the values but changed the layout
      // would fail.
      EXPECT_EQ(Read(), kStored);
    }
    for (const std::string& line : c.saved) {
      // The newlines on both sides demand a whole line: "scale = 1" would not be found in "scale =
      // 12".
      EXPECT_NE(Read().find("\n" + line + "\n"), std::string::npos) << line << "\n" << Read();
    }
    EXPECT_TRUE(said_.empty());
  }
}

TEST_F(RememberedTest, ReplaysHelpAndRefusedLinesLeaveTheFileAlone) {
  const std::vector<std::string> runs[] = {
      {"--replay", "m.events"},
      {"--replay", "m.events", "--headless", "--lang", "ru"},
      {"--help", "--scale", "2"},
      {"--version"},
  };
  // The second line is one that reading would report, so an empty `said_` shows that the file was
  // not opened for settings at all.
  const std::string broken = "scale = 2\nnonsense\n";
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(::testing::PrintToString(args));
    Write(broken);
    LaunchOptions o;
    ASSERT_TRUE(Run(args, o));
    // The default, not the file's 2. The --scale 2 after --help has no effect either, as parsing
    // ends at --help.
    EXPECT_EQ(o.scale, 1);
    EXPECT_TRUE(said_.empty());  // not even read
    EXPECT_EQ(Read(), broken);
  }
  LaunchOptions o;
  // --lang ru is valid and comes first, but the bad scale refuses the whole line, so the language
  // must not be saved.
  EXPECT_FALSE(Run({"--lang", "ru", "--scale", "9"}, o));
  EXPECT_EQ(Read(), broken);
}

TEST_F(RememberedTest, ARelayOfAWrongFormIsDroppedWithTheOtherProblems) {
  Write("relay = a b\nbogus\nscale = 2\n");
  LaunchOptions o;
  ASSERT_TRUE(Run({"--host"}, o));
  EXPECT_EQ(o.relayAddress, "");  // a direct game on the default port
  EXPECT_EQ(o.port, kDefaultPort);
  EXPECT_EQ(o.scale, 2);
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_NE(said_[0].find("line 2: no \"key = value\"; relay \"a b\" is not HOST or HOST:PORT"),
            std::string::npos)
      << said_[0];
}

// RememberSetup works on values alone, so no file or fixture is needed. A person's side keeps its
// level too, here 3, and settings outside the dialog, such as the scale, pass through unchanged.
TEST(Remembered, TheNamesDialogsBoxesAreSavedWithoutTheNames) {
  MatchSetup setup;
  setup.left = {"Ваня", PlayerKind::kHuman, 3};
  setup.right = {"ЭВМ", PlayerKind::kComputer, 1};
  settings::Settings stored;
  stored.scale = 2;
  const settings::Settings saved = RememberSetup(setup, stored);
  EXPECT_EQ(saved.left, (settings::Side{false, 3}));
  EXPECT_EQ(saved.right, (settings::Side{true, 1}));
  EXPECT_EQ(saved.scale, 2);
}

}  // namespace
