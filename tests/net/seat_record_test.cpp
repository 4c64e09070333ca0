// The seat record: what is written reads back the same, owner-only and whole; every file that is
// not a fresh record of ours (malformed, oversized, not a regular file, too old or from the
// future) reads as none with a reason, and the reason never shows the token.
#include "net/seat_record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace net {
namespace {

namespace fs = std::filesystem;

// Gives each test its own empty folder. The process id keeps parallel runs apart, and leftovers
// under the same id are removed first. An unset or empty TEST_TMPDIR falls back to the system's
// temporary folder.
fs::path Scratch(const std::string& name) {
  const char* root = std::getenv("TEST_TMPDIR");
  const fs::path dir = fs::path(root && *root ? root : fs::temp_directory_path().c_str()) /
                       ("seat-" + std::to_string(getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The malformed cases below edit this seat's text, so its room code and token must stay in step
// with the strings they search for. FormatSeat writes the code without its dash, as K7R4MX.
const Seat kSeat{"relay.example:47811", relay::Member::kGuest, *relay::RoomCode::Parse("K7R-4MX"),
                 0x0123456789abcdefull, 0xfedcba9876543210ull};

// Backdates a file by the wall clock; negative seconds put it in the future. A failed ASSERT
// leaves only this helper, and the calling test goes on.
void SetAge(const fs::path& path, int64_t seconds) {
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(SeatRecord, WhatIsWrittenReadsBackOwnerOnly) {
  // Scratch makes only "written", so WriteSeat has to create the two folders below it.
  const fs::path dir = Scratch("written") / "state" / "branodol";
  const std::string path = (dir / "guest.seat").string();
  std::string why;
  ASSERT_TRUE(WriteSeat(path, kSeat, why)) << why;
  Seat changed = kSeat;
  changed.token = 42;
  ASSERT_TRUE(WriteSeat(path, changed, why)) << why;  // a refresh replaces it whole
  const std::optional<Seat> seat = ReadSeat(path, 60000, why);
  ASSERT_TRUE(seat) << why;
  // Comparing the formatted text covers every field that is written, without an equality operator
  // on Seat.
  EXPECT_EQ(FormatSeat(*seat), FormatSeat(changed));
  EXPECT_EQ(fs::status(dir).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // A single entry shows that neither write left a temporary file beside the record.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  RemoveSeat(path);
  EXPECT_FALSE(ReadSeat(path, 60000, why));
  EXPECT_EQ(why, "") << "no file is no news";
}

TEST(SeatRecord, AFileThatIsNoFreshRecordReadsAsNone) {
  const fs::path dir = Scratch("bad");
  const std::string good = FormatSeat(kSeat);
  // Edits a copy, and only the first match. `from` must occur in the good text: otherwise find
  // gives npos and replace throws.
  auto replace = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Ages are in seconds but ReadSeat's window is in milliseconds: 61 becomes 61000, just past
  // 60000, while -3600 is an hour ahead and gets the same reason.
  const struct {
    const char* what;
    std::string text;
    int64_t ageS;
    const char* why;
  } cases[] = {
      {"empty", "", 0, "not a seat record"},
      {"another version", replace("seat 1", "seat 2"), 0, "not a seat record"},
      {"a line missing", replace("role guest\n", ""), 0, "no role line"},
      {"a spectator's", replace("role guest", "role spectator"), 0, "a malformed role line"},
      {"a bad code", replace("K7R4MX", "K7R4M0"), 0, "a malformed room line"},
      {"a short token", replace("0123456789abcdef", "0123"), 0, "a malformed token line"},
      {"a token not hex", replace("0123456789abcdef", "0123456789abcdeg"), 0,
       "a malformed token line"},
      {"a line more", good + "more\n", 0, "more lines than a seat record"},
      {"oversized", good + std::string(kMaxSeatBytes, 'x'), 0, "larger than a seat record"},
      {"older than the window", good, 61, "older than the relay keeps a place"},
      {"from the future", good, -3600, "older than the relay keeps a place"},
  };
  for (const auto& c : cases) {
    const fs::path path = dir / "host.seat";
    // The unnamed stream closes at the end of this statement. The write must be finished before
    // SetAge, or it would set the modification time anew.
    std::ofstream(path, std::ios::binary) << c.text;
    SetAge(path, c.ageS);
    std::string why;
    EXPECT_FALSE(ReadSeat(path.string(), 60000, why)) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
    EXPECT_EQ(why.find("0123456789abcdef"), std::string::npos) << c.what;
  }
  std::string why;
  fs::create_directory(dir / "folder.seat");
  EXPECT_FALSE(ReadSeat((dir / "folder.seat").string(), 60000, why));
  EXPECT_EQ(why, "not a regular file");
  // Someone else's file behind a link is not read: it may be anything.
  fs::create_symlink(dir / "host.seat", dir / "link.seat");
  EXPECT_FALSE(ReadSeat((dir / "link.seat").string(), 60000, why));
  EXPECT_NE(why, "");
}

TEST(SeatRecord, LivesInTheStateFolderOfXdgOrHome) {
  const struct {
    const char* state;
    const char* home;
    const char* path;
  } cases[] = {
      {"/s", "/h", "/s/branodol/host.seat"},
      {nullptr, "/h", "/h/.local/state/branodol/host.seat"},
      {"relative", "/h", "/h/.local/state/branodol/host.seat"},  // XDG paths must be absolute
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // A null value stands for an unset variable. Asking for any name but these two makes `at`
    // throw, which fails the test.
    const std::map<std::string, const char*> env = {{"XDG_STATE_HOME", c.state}, {"HOME", c.home}};
    EXPECT_EQ(SeatPath([&env](const char* name) { return env.at(name); }, relay::Member::kHost),
              c.path);
  }
}

}  // namespace
}  // namespace net
