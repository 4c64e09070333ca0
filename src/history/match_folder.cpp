/*
 * Finds, fills and trims the folder of kept matches. A MatchFolder holds nothing but the path, so
 * each call looks at the disk afresh. Create makes the folder, then claims a name by creating its
 * file. List filters by name and file type and sorts, and Prune relies on that order to remove the
 * tail.
 */
#include "history/match_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "history/match_file_name.h"

namespace history {
namespace {

constexpr int kMaxCopies = 1000;  // files begun in one second by the same two names

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// "…_2.events" is newer than "….events" of the same second, "…_10" newer than "…_9".
struct Key {
  std::string stem;
  long copy;
};
Key KeyOf(const std::string& name) {
  std::string stem = name.substr(0, name.size() - kMatchSuffix.size());
  long copy = 1;
  const size_t under = stem.rfind('_');
  // Only one to six digits count as a copy number, which keeps std::stol in range. A stem ending
  // in "-Петя_12" gives the stem up to "-Петя" and copy 12; without such an ending the copy is 1.
  if (under != std::string::npos && under + 1 < stem.size() && under + 8 > stem.size() &&
      stem.find_first_not_of("0123456789", under + 1) == std::string::npos) {
    copy = std::stol(stem.substr(under + 1));
    stem.resize(under);
  }
  return {std::move(stem), copy};
}

}  // namespace

std::string MatchFolderPath(const tr::EnvLookup& env, std::string& why) {
  const char* state = env ? env("XDG_STATE_HOME") : nullptr;
  if (state && state[0] == '/') return std::string(state) + "/branodol/matches";
  const char* home = env ? env("HOME") : nullptr;
  if (!home || home[0] != '/') {
    why = "HOME is not set, so no match is kept";
    return {};
  }
  return std::string(home) + "/.local/state/branodol/matches";
}

bool MatchFolder::Make(std::string& why) const {
  // Makes each prefix in turn: for "/a/b" first "/a", then "/a/b". The search starts at 1 to step
  // over the root's slash. EEXIST may also mean a plain file, hence the stat after the loop.
  for (size_t slash = 1;; ++slash) {
    slash = path_.find('/', slash);
    const std::string part = path_.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = "cannot make " + part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  if (stat(path_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    why = path_ + " is not a folder";
    return false;
  }
  return true;
}

std::string MatchFolder::Create(const std::tm& local, const std::string& left,
                                const std::string& right, std::string& why) const {
  if (!Make(why)) return {};
  for (int copy = 1; copy <= kMaxCopies; ++copy) {
    const std::string path = PathOf(MatchFileName(local, left, right, copy));
    // O_EXCL makes test and creation one step: a taken name fails with EEXIST and the next copy is
    // tried, so no earlier match is overwritten.
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) {
      why = "cannot create " + path + ": " + std::strerror(errno);
      return {};
    }
  }
  why = "too many matches of the same second in " + path_;
  return {};
}

std::vector<std::string> MatchFolder::List() const {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, DirCloser> dir(opendir(path_.c_str()));
  if (!dir) return names;
  // The descriptor belongs to the directory stream and is closed with it; it must not be closed
  // here.
  const int fd = dirfd(dir.get());
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (!IsMatchFileName(name)) continue;
    struct stat st {};
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    // The date leads the stem in zero-padded digits, so text order is time order.
    const Key ka = KeyOf(a), kb = KeyOf(b);
    return ka.stem != kb.stem ? ka.stem > kb.stem : ka.copy > kb.copy;
  });
  return names;
}

void MatchFolder::Prune(size_t keep) const {
  const std::vector<std::string> names = List();
  for (size_t i = keep; i < names.size(); ++i) unlink(PathOf(names[i]).c_str());
}

}  // namespace history
