// Settings: what the game remembers between runs, each value present only when the file (or a
// run) gave it. The keys and their syntax are in settings_text.h; where the file lives and how it
// is written, in settings_file.h. Player names are never kept: the names dialog opens empty on
// every run, a rule of the game's set-up.
#pragma once

#include <optional>
#include <string>

namespace settings {

struct Side {
  std::optional<bool> computer;  // the names dialog's "Компьютер" box
  std::optional<int> level;      // its level, 1 to 3

  bool operator==(const Side&) const = default;
};

struct Settings {
  Side left;
  Side right;
  std::optional<std::string> language;  // "en" or "ru"
  std::optional<int> scale;             // 1 to 4
  std::optional<bool> sound;
  std::optional<bool> fullscreen;
  std::optional<std::string> relay;  // HOST[:PORT], checked by whoever dials it
  std::optional<bool> history;       // off: no match is kept

  Side& SideOf(bool isLeft) { return isLeft ? left : right; }
  bool operator==(const Settings&) const = default;
};

}  // namespace settings
