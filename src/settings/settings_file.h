// Where the settings file lives and how it is read and written. Reading takes a regular file of
// at most kMaxSettingsBytes and nothing else; writing replaces the file whole and atomically (a
// temporary file beside it, flushed to the disk, then renamed over it), so a crash leaves the
// old file or the new one, never half of either. The file is the player's own: mode 0600, its
// folders made 0700.
#pragma once

#include <cstddef>
#include <string>

#include "text/translate.h"

namespace settings {

inline constexpr size_t kMaxSettingsBytes = 64 * 1024;

// $XDG_CONFIG_HOME/branodol/settings.ini, or ~/.config/branodol/settings.ini when that is unset,
// empty or not absolute. Empty, with `why` set, when HOME is needed and is unset or not absolute.
std::string SettingsPath(const tr::EnvLookup& env, std::string& why);

struct FileRead {
  enum Outcome { kRead, kMissing, kRefused } outcome = kMissing;
  std::string text;  // with kRead
  std::string why;   // with kRefused: "is a directory", "larger than 64 KiB", strerror...
};
FileRead ReadSettingsFile(const std::string& path);

// Replaces the file with `text`, making its folders as needed. On failure returns false with
// `why` set, and the old file, if any, stays as it was.
bool WriteSettingsFile(const std::string& path, const std::string& text, std::string& why);

}  // namespace settings
