// Reading an event log from disk: a regular file is read whole, up to the limit; anything else
// is refused at once with a message that says what the path is, and nothing is kept.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/replay/log_file.h"

namespace {

// Runs ReadEventLogFile against real files in a scratch folder. It returns an empty string on
// success and an error text otherwise, and puts the bytes it read in its second argument. SetUp
// gives a test an empty folder, while Write and Sized put a file there and return its path, so
// they can stand inside the call being checked. Where text starts as "left over", a call that
// never touches its argument fails the comparison.
class LogFileTest : public ::testing::Test {
 protected:
  std::string dir = ::testing::TempDir() + "/log_file_test";
  void SetUp() override {
    // A run that was killed leaves its folder behind, and mkdir fails on a folder that exists.
    TearDown();
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::string Write(const char* name, const std::string& bytes) {
    const std::string path = dir + "/" + name;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Sized(const char* name, size_t size) {  // sparse, so it costs no disk
    const std::string path = Write(name, "");
    EXPECT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
    return path;
  }
};

TEST_F(LogFileTest, ReadsARegularFileWholeUpToTheLimit) {
  // The length is explicit because construction from the bare literal would stop at the \0. The
  // literal shows 27 bytes, so 28 takes in its terminating zero as well.
  const std::string bytes("branodol-events 1\n\0\xff close\n", 28);
  std::string text = "left over";
  EXPECT_EQ(ReadEventLogFile(Write("log", bytes), text), "");
  EXPECT_EQ(text, bytes);

  ASSERT_EQ(symlink((dir + "/log").c_str(), (dir + "/link").c_str()), 0);
  EXPECT_EQ(ReadEventLogFile(dir + "/link", text), "") << "a link to a log is that log";
  EXPECT_EQ(text, bytes);

  // Writing "log" again truncates it. An empty file is no error, and the text of the earlier read
  // must be gone.
  EXPECT_EQ(ReadEventLogFile(Write("log", ""), text), "");
  EXPECT_EQ(text, "");

  // The limit itself is still accepted; the next test refuses one byte more.
  EXPECT_EQ(ReadEventLogFile(Sized("edge", kMaxEventLogBytes), text), "");
  EXPECT_EQ(text.size(), kMaxEventLogBytes);
}

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

TEST_F(LogFileTest, RefusesWhatIsNotARegularFileOrIsTooLarge) {
  // A plain blocking open of a FIFO for reading waits for a writer, and none comes here, so a
  // reader that did that would hang the test.
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {dir + "/fifo", Quoted(dir + "/fifo") + " is a named pipe (FIFO), not a regular file"},
      {"/dev/zero", "\"/dev/zero\" is a character device, not a regular file"},
      {dir, Quoted(dir) + " is a directory, not a regular file"},
      {Sized("big", kMaxEventLogBytes + 1),
       Quoted(dir + "/big") + " is larger than an event log may be (64 MB)"},
      {dir + "/missing", "cannot read " + Quoted(dir + "/missing") + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = "left over";
    EXPECT_EQ(ReadEventLogFile(c.path, text), c.error);
    EXPECT_EQ(text, "") << "nothing of a refused file is kept";
  }
}

// A socket's path must fit in sun_path (108 bytes), which a checkout's own path may not: the
// socket gets a short folder of its own in /tmp.
TEST_F(LogFileTest, RefusesASocket) {
  char shortDir[] = "/tmp/branodol-XXXXXX";
  if (!mkdtemp(shortDir)) GTEST_SKIP() << "cannot make a folder in /tmp for the socket";
  const std::string socketPath = std::string(shortDir) + "/socket";
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed and the copy stops one byte short, so the path stays terminated.
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  const bool bound = bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  // The reason is saved now because the cleanup calls below may change errno.
  const std::string why = bound ? "" : std::strerror(errno);
  std::string text = "left over";
  const std::string error = bound ? ReadEventLogFile(socketPath, text) : "";
  close(sock);
  std::remove(socketPath.c_str());
  rmdir(shortDir);
  // GTEST_SKIP returns from the test, so the socket and its folder are removed before it.
  if (!bound) GTEST_SKIP() << "cannot bind a socket at " << socketPath << ": " << why;
  EXPECT_EQ(error, Quoted(socketPath) + " is a socket, not a regular file");
  EXPECT_EQ(text, "");
}

// A path longer than an excerpt, with spaces and Cyrillic, is named whole.
TEST_F(LogFileTest, NamesALongPathWhole) {
  const std::string deep = dir + "/Мои игры " + std::string(90, 'a');
  ASSERT_GT(deep.size(), 80u);
  ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
  ASSERT_EQ(mkfifo((deep + "/журнал 1.events").c_str(), 0600), 0);
  std::string text;
  const std::string fifo = ReadEventLogFile(deep + "/журнал 1.events", text);
  const std::string missing = ReadEventLogFile(deep + "/нет такого", text);
  EXPECT_EQ(fifo,
            Quoted(deep + "/журнал 1.events") + " is a named pipe (FIFO), not a regular file");
  EXPECT_EQ(missing, "cannot read " + Quoted(deep + "/нет такого") + ": No such file or directory");
}

}  // namespace
