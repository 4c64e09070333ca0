/*
 * Finds the settings file's path from the environment, reads its text under a size limit and
 * replaces it whole when saving. Reading tells a file that is not there from one it refuses, and
 * gives a reason for the refusal. Saving makes the folders, fills a temporary file beside the
 * target, syncs it and renames it over the old one, so a failure before the rename leaves the old
 * settings as they were.
 */
#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace settings {
namespace {

bool Absolute(const char* path) {
  return path && path[0] == '/';
}

// A slash at index 0 is the root itself: "/a.ini" gives "/", where the plain substr would give an
// empty string.
std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Each missing folder of `dir` made 0700, as the base directory rules ask of the config home.
bool MakeFolders(const std::string& dir, std::string& why) {
  // The search starts at 1 to skip the root slash, so "/a/b" tries "/a", then "/a/b" when no slash
  // is left.
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    struct stat st;
    // mkdir can fail with something other than EEXIST on a folder that is already there, for
    // instance on a read-only mount, so stat has the last word.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST &&
        !(stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
      why = "cannot make " + part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int Get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    // Cleared before closing, so the destructor cannot close the same number again.
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string SettingsPath(const tr::EnvLookup& env, std::string& why) {
  const char* config = env ? env("XDG_CONFIG_HOME") : nullptr;
  // A relative or empty value counts as unset and falls through to HOME.
  if (Absolute(config)) return std::string(config) + "/branodol/settings.ini";
  const char* home = env ? env("HOME") : nullptr;
  if (!Absolute(home)) {
    why = "HOME is not set to an absolute path: settings are neither read nor saved";
    return {};
  }
  return std::string(home) + "/.config/branodol/settings.ini";
}

FileRead ReadSettingsFile(const std::string& path) {
  FileRead result;
  // Non-blocking, so a FIFO put in its place cannot hang the start.
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return result;  // nothing there, nor can be yet
    result.outcome = FileRead::kRefused;
    result.why = std::strerror(errno);
    return result;
  }
  // Set early, so each return before the read completes reports a refusal.
  result.outcome = FileRead::kRefused;
  struct stat st;
  if (fstat(fd.Get(), &st) != 0) {
    result.why = std::strerror(errno);
    return result;
  }
  if (S_ISDIR(st.st_mode)) {
    result.why = "is a directory";
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.why = "not a regular file";
    return result;
  }
  // The size is read, not trusted: the file may grow while it is read.
  std::string text(kMaxSettingsBytes + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = read(fd.Get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.why = std::strerror(errno);
      return result;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // The buffer holds one byte more than the limit: filling it proves the file too large, while a
  // file of exactly the limit passes.
  if (got > kMaxSettingsBytes) {
    result.why = "larger than " + std::to_string(kMaxSettingsBytes / 1024) + " KiB";
    return result;
  }
  text.resize(got);
  result.outcome = FileRead::kRead;
  result.text = std::move(text);
  return result;
}

bool WriteSettingsFile(const std::string& path, const std::string& text, std::string& why) {
  const std::string dir = Folder(path);
  if (!MakeFolders(dir, why)) return false;
  // The same folder keeps the rename within one file system. mkostemp replaces the X's in place,
  // so temp then holds the real name.
  std::string temp = path + ".XXXXXX";
  Fd fd(mkostemp(temp.data(), O_CLOEXEC));  // mode 0600
  if (fd.Get() < 0) {
    why = "cannot write in " + dir + ": " + std::strerror(errno);
    return false;
  }
  // Synced before the rename, so the final name does not come to point at data still unwritten.
  const bool written = WriteAll(fd.Get(), text) && fsync(fd.Get()) == 0;
  const int writeError = errno;
  if (!fd.Close() || !written) {
    why = "cannot write " + temp + ": " + std::strerror(written ? errno : writeError);
    unlink(temp.c_str());
    return false;
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    why = "cannot replace " + path + ": " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder's entry.
  Fd folder(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A failure here is ignored, as the new file is already in place.
  if (folder.Get() >= 0) fsync(folder.Get());
  return true;
}

}  // namespace settings
