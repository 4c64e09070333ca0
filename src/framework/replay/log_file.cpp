// The event log's file reading: the kind and the size of the file are checked on the open
// descriptor, so a file swapped or grown after the check is still caught.
#include "framework/replay/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "framework/replay/event_log.h"

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string NotRegular(const std::string& shown, mode_t mode) {
  return shown + " is " + KindOf(mode) + ", not a regular file";
}

std::string TooLarge(const std::string& shown) {
  return shown + " is larger than an event log may be (" + std::to_string(kMaxEventLogBytes >> 20) +
         " MB)";
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string ReadEventLogFile(const std::string& path, std::string& text) {
  text.clear();
  const std::string shown = QuotePath(path);
  auto failed = [&shown] { return "cannot read " + shown + ": " + std::strerror(errno); };
  // Looked at before opening: opening a FIFO would wait for a writer, and a socket cannot be
  // opened at all.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return failed();
  if (!S_ISREG(st.st_mode)) return NotRegular(shown, st.st_mode);
  // Non-blocking, in case a FIFO took the file's place since.
  const Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return failed();
  if (fstat(fd.get(), &st) != 0) return failed();
  if (!S_ISREG(st.st_mode)) return NotRegular(shown, st.st_mode);
  if (static_cast<unsigned long long>(st.st_size) > kMaxEventLogBytes) return TooLarge(shown);

  text.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    // One byte past the limit tells a file that grew while it was read.
    if (got == text.size()) text.resize(std::min(kMaxEventLogBytes + 1, got + (64u << 10)));
    const ssize_t n = read(fd.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      text.clear();
      return failed();
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
    if (got > kMaxEventLogBytes) {
      text.clear();
      return TooLarge(shown);
    }
  }
  text.resize(got);
  return {};
}
