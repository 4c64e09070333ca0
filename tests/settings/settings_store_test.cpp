// The settings file on the disk: where it is looked for, every kind of file that cannot be used
// (each costs one line and never stops the game), and writing: whole, private, only on a change,
// and one line in all when the folder cannot be written.
#include "settings/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "settings/settings_text.h"
#include "support/scratch_files.h"

namespace settings {
namespace {

namespace fs = std::filesystem;

// A fresh folder for each test.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeScratchDir("settings");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { RemoveScratchDir(dir_); }

  SettingsStore Store() {
    return SettingsStore([this](const std::string& line) { said_.push_back(line); });
  }
  std::string Path() const { return (dir_ / "branodol" / "settings.ini").string(); }
  static Settings Scale(int scale) {
    Settings s;
    s.scale = scale;
    return s;
  }

  fs::path dir_;
  std::vector<std::string> said_;
};

TEST_F(SettingsStoreTest, FindsTheFileThroughTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string path;  // empty: no settings, and a reason given
  };
  const Case cases[] = {
      {{{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}}, "/c/branodol/settings.ini"},
      {{{"XDG_CONFIG_HOME", "/c"}}, "/c/branodol/settings.ini"},
      {{{"HOME", "/h"}}, "/h/.config/branodol/settings.ini"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}}, "/h/.config/branodol/settings.ini"},
      {{{"XDG_CONFIG_HOME", "rel"}, {"HOME", "/h"}}, "/h/.config/branodol/settings.ini"},
      {{}, ""},
      {{{"HOME", "h"}}, ""},
      {{{"HOME", ""}, {"XDG_CONFIG_HOME", "c"}}, ""},
  };
  for (const Case& c : cases) {
    const tr::EnvLookup env = [&c](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    std::string why;
    EXPECT_EQ(SettingsPath(env, why), c.path);
    EXPECT_EQ(why.empty(), !c.path.empty());
  }
}

TEST_F(SettingsStoreTest, AFileThatCannotBeUsedCostsOneLineAndTheGameGoesOn) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    std::string said;  // a part of the one line; empty: nothing said
    bool written;      // whether a change is then saved over it
  };
  const Case cases[] = {
      {"missing", [](const std::string&) {}, "", true},
      {"empty", [](const std::string& p) { WriteWholeFile(p, ""); }, "", true},
      {"bad lines",
       [](const std::string& p) { WriteWholeFile(p, "scale = 9\nx = 1\nnonsense\nsound = off\n"); },
       "settings.ini: ignored line 1: bad value \"9\" for scale; line 2: unknown key \"x\"; "
       "line 3",
       true},
      {"a directory", [](const std::string& p) { fs::create_directories(p); },
       "settings.ini: is a directory; settings are neither read nor saved", false},
      {"a FIFO",
       [](const std::string& p) {
         fs::create_directories(fs::path(p).parent_path());
         mkfifo(p.c_str(), 0600);
       },
       "not a regular file", false},
      {"too large",
       [](const std::string& p) {
         WriteWholeFile(p, std::string(kMaxSettingsBytes - 10, '#') + "\nscale = 2\n");
       },
       "larger than 64 KiB", false},
      {"just small enough",
       [](const std::string& p) {
         WriteWholeFile(p, std::string(kMaxSettingsBytes - 11, '#') + "\n\n");
       },
       "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "branodol");
    c.make(Path());
    said_.clear();
    SettingsStore store = Store();
    store.LoadFrom(Path());
    store.ReportProblems();
    store.ReportProblems();  // once only
    ASSERT_EQ(said_.size(), c.said.empty() ? 0u : 1u);
    if (!c.said.empty()) {
      EXPECT_NE(said_[0].find(c.said), std::string::npos) << said_[0];
    }
    store.Save(Scale(3));
    EXPECT_EQ(said_.size(), c.said.empty() ? 0u : 1u);  // no second line for the save
    // A FIFO is not opened again: that would wait for a writer.
    const bool saved =
        fs::is_regular_file(Path()) && ParseSettings(ReadWholeFile(Path())).settings.scale == 3;
    EXPECT_EQ(saved, c.written);
  }
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsLeftAsItIs) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  WriteWholeFile(Path(), "scale = 2\n");
  fs::permissions(Path(), fs::perms::none);
  SettingsStore store = Store();
  store.LoadFrom(Path());
  store.ReportProblems();
  store.Save(Scale(3));
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_NE(said_[0].find("Permission denied"), std::string::npos) << said_[0];
  fs::permissions(Path(), fs::perms::owner_read);
  EXPECT_EQ(ReadWholeFile(Path()), "scale = 2\n");
}

TEST_F(SettingsStoreTest, WritesWholePrivateFilesOnlyOnAChange) {
  const fs::path config = dir_ / "new" / "config";
  const fs::path folder = config / "branodol";
  const std::string path = (folder / "settings.ini").string();
  SettingsStore store = Store();
  store.LoadFrom(path);
  store.Save(Scale(2));
  EXPECT_EQ(ParseSettings(ReadWholeFile(path)).settings.scale, 2);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(config).permissions() & fs::perms::all, fs::perms::owner_all);
  // A file where the folder must be: no one can write there, root included.
  fs::rename(folder, config / "kept");
  WriteWholeFile(folder.string(), "");
  // The same values again write nothing, so nothing is said.
  store.Save(Scale(2));
  EXPECT_TRUE(said_.empty());
  // A real change that cannot be written is said once, however many follow.
  store.Save(Scale(3));
  store.Save(Scale(4));
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_EQ(said_[0].rfind("settings cannot be saved: cannot write in ", 0), 0u) << said_[0];
  EXPECT_EQ(
      ParseSettings(ReadWholeFile((config / "kept" / "settings.ini").string())).settings.scale, 2);
  fs::remove(folder);
  fs::rename(config / "kept", folder);
  store.Save(Scale(1));
  EXPECT_EQ(ParseSettings(ReadWholeFile(path)).settings.scale, 1);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(SettingsStoreTest, AMissingHomeMeansNoSettings) {
  SettingsStore store = Store();
  store.Load([](const char*) -> const char* { return nullptr; });
  store.ReportProblems();
  store.Save(Scale(2));
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_NE(said_[0].find("HOME"), std::string::npos);
}

}  // namespace
}  // namespace settings
