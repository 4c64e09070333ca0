// MatchFolder: the folder the kept matches live in, $XDG_STATE_HOME/branodol/matches (else
// ~/.local/state/branodol/matches). It makes new match files, lists ours newest first and
// removes all but the newest kKeptMatches. Only names of our shape (match_file_name.h) that are
// regular files are touched: a symbolic link, a folder or a stranger's file in the folder is
// never listed, followed or removed.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "text/translate.h"

namespace history {

inline constexpr size_t kKeptMatches = 50;

// The folder from the environment; empty, with the reason in `why`, when there is none (HOME
// unset and no absolute XDG_STATE_HOME). A relative XDG_STATE_HOME is ignored, as it must be.
std::string MatchFolderPath(const tr::EnvLookup& env, std::string& why);

class MatchFolder {
 public:
  explicit MatchFolder(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

  // Makes the folder (and its parents, private to the user) when it is missing.
  bool Make(std::string& why) const;
  // Creates an empty new file for a match begun at `local`, under the first free name; its full
  // path, or empty with the reason in `why`.
  std::string Create(const std::tm& local, const std::string& left, const std::string& right,
                     std::string& why) const;
  // Our files, newest first (the date and time in the name, then the copy number).
  std::vector<std::string> List() const;
  // Removes our files past the newest `keep`.
  void Prune(size_t keep = kKeptMatches) const;

 private:
  std::string path_;
};

}  // namespace history
