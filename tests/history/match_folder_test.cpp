// The match folder: made when missing, newest first, pruned to the newest 50 without touching
// anything that is not one of our files, and a place that cannot hold a file said so.
#include "history/match_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "history/match_file_name.h"
#include "history/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Each test works under its own root, which SetUp names and TearDown removes. Minute supplies
// fixed times, so the expected file names can be written out in full, and Touch makes the files
// that stand in the folder's way or must survive in it.
class MatchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { root = ScratchFolder("папка матчей"); }
  // The error_code overloads keep a failed cleanup from throwing. The write-protected "ro" folder
  // stays empty, so removing it needs write permission only on root.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root, fs::perms::owner_all, ignored);
    fs::remove_all(root, ignored);
  }
  static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
  // Year 126 counts from 1900 and the month stays 0, so Minute(4) is 2026-01-01 00:04:00. Nothing
  // here carries minutes into hours, so keep the argument below 60.
  static std::tm Minute(int minute) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mday = 1;
    t.tm_min = minute;
    return t;
  }
  fs::path root;
};

TEST_F(MatchFolderTest, MakesTheFolderAndNamesCollisionsApart) {
  const history::MatchFolder folder((root / "state/branodol/matches").string());
  std::string why;
  const std::string first = folder.Create(Minute(1), "A", "B", why);
  const std::string second = folder.Create(Minute(1), "A", "B", why);
  ASSERT_FALSE(first.empty()) << why;
  EXPECT_EQ(fs::path(first).filename(), "2026-01-01_00-01-00_A-B.events");
  EXPECT_EQ(fs::path(second).filename(), "2026-01-01_00-01-00_A-B_2.events");
  // The mask leaves just the nine permission bits, which must be exactly 0700: nothing for the
  // group or others.
  EXPECT_EQ((fs::status(folder.Path()).permissions() & fs::perms::all), fs::perms::owner_all);
  // Both names hold the same second, and the later copy comes first. This agrees with descending
  // byte order, since '_' sorts above '.'.
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"2026-01-01_00-01-00_A-B_2.events",
                                                     "2026-01-01_00-01-00_A-B.events"}));
}

TEST_F(MatchFolderTest, KeepsTheNewestFiftyAndLeavesEverythingElseAlone) {
  const history::MatchFolder folder(root.string());
  std::string why;
  // Minutes 0 to 54 make 55 files, five over the limit: 0 to 4 must go, and 5 becomes the oldest
  // kept.
  for (int minute = 0; minute < 55; ++minute) {
    ASSERT_FALSE(folder.Create(Minute(minute), "A", "B", why).empty()) << why;
  }
  // Strangers: a file of another name, a folder and a link of our shape, the link pointing
  // out of the folder at a file that must stay.
  const fs::path outside = root.parent_path() / (root.filename().string() + " снаружи");
  Touch(outside);
  Touch(root / "notes.txt");
  // Dated 2000, the folder and the link would be the first to go if pruning counted them.
  fs::create_directory(root / "2000-01-01_00-00-00_dir-x.events");
  fs::create_symlink(outside, root / "2000-01-01_00-00-00_link-x.events");

  folder.Prune();
  const std::vector<std::string> kept = folder.List();
  ASSERT_EQ(kept.size(), history::kKeptMatches);
  EXPECT_EQ(kept.front(), history::MatchFileName(Minute(54), "A", "B"));
  EXPECT_EQ(kept.back(), history::MatchFileName(Minute(5), "A", "B"));
  EXPECT_FALSE(fs::exists(root / history::MatchFileName(Minute(4), "A", "B")));
  EXPECT_TRUE(fs::exists(root / "notes.txt"));
  EXPECT_TRUE(fs::is_directory(root / "2000-01-01_00-00-00_dir-x.events"));
  EXPECT_TRUE(fs::is_symlink(root / "2000-01-01_00-00-00_link-x.events"));
  EXPECT_TRUE(fs::exists(outside));
  // It lies beside root, not in it, so TearDown would not remove it.
  fs::remove(outside);
}

TEST_F(MatchFolderTest, APlaceThatCannotHoldTheFolderIsSaid) {
  Touch(root / "state");  // a file where the folder would go
  // Construction reports nothing; the failure shows in Create's empty result and its reason, while
  // List is simply empty.
  const history::MatchFolder blocked((root / "state/matches").string());
  std::string why;
  EXPECT_EQ(blocked.Create(Minute(1), "A", "B", why), "");
  EXPECT_NE(why, "");
  EXPECT_TRUE(blocked.List().empty());
  if (geteuid() != 0) {  // the superuser writes anywhere
    fs::create_directory(root / "ro");
    // Without the write bit the folder can be listed and entered, but no file can be made in it.
    fs::permissions(root / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    const history::MatchFolder readOnly((root / "ro").string());
    // Cleared so that the reason checked below can only come from this second failure.
    why.clear();
    EXPECT_EQ(readOnly.Create(Minute(1), "A", "B", why), "");
    EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
  }
}

TEST(MatchFolderPath, FollowsTheStateHomeElseTheHome) {
  struct Case {
    const char* state;
    const char* home;
    std::string expected;  // empty: no folder
  };
  const Case cases[] = {
      {"/s", "/h", "/s/branodol/matches"},
      {nullptr, "/h", "/h/.local/state/branodol/matches"},
      {"", "/h", "/h/.local/state/branodol/matches"},
      {"relative", "/h", "/h/.local/state/branodol/matches"},  // not absolute: ignored
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
      {"/s", nullptr, "/s/branodol/matches"},
  };
  for (const Case& c : cases) {
    // Answers from the current row alone, so the real environment cannot affect the result; any
    // other variable reads as unset.
    const tr::EnvLookup env = [&c](const char* name) -> const char* {
      return std::string(name) == "XDG_STATE_HOME" ? c.state
             : std::string(name) == "HOME"         ? c.home
                                                   : nullptr;
    };
    std::string why;
    EXPECT_EQ(history::MatchFolderPath(env, why), c.expected);
    // A reason is given exactly when there is no path.
    EXPECT_EQ(why.empty(), !c.expected.empty()) << why;
  }
}

}  // namespace
