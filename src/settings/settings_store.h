// SettingsStore: the settings file of one run. Load reads it once; Save writes it only when a
// value differs from what the file holds, so a run writes at most once per change. Nothing it
// meets stops the game: a file that cannot be used costs one line on stderr (the problems of
// its lines, all in that one line), and a file that cannot be written is said once a run. A
// file that was there but could not be read (too large, unreadable, a directory) is never
// written over: it may be the player's own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "text/translate.h"

namespace settings {

class SettingsStore {
 public:
  using Say = std::function<void(const std::string& line)>;  // one line, without "branodol: "

  explicit SettingsStore(Say say);

  // Finds the file through the environment and reads it; problems are kept for ReportProblems.
  void Load(const tr::EnvLookup& env);
  // The same for a file named directly.
  void LoadFrom(const std::string& path);

  const Settings& Stored() const { return stored_; }
  // Drops a value that reads well but cannot be used (a relay address of a wrong form), adding
  // `problem` to those ReportProblems tells.
  void Reject(std::optional<std::string> Settings::*field, const std::string& problem);
  // The one line on stderr for a file that cannot be used, if any; then the problems are gone.
  void ReportProblems();

  // Makes `next` the stored settings, writing the file if anything changed.
  void Save(const Settings& next);

 private:
  Say say_;
  std::string path_;  // empty: no file this run
  bool writable_ = false;
  bool toldUnsaved_ = false;
  Settings stored_;
  std::string refusal_;  // why the file was not read at all
  std::vector<std::string> problems_;
};

}  // namespace settings
