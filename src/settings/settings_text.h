// The settings file's text: `key = value` lines, `#` comments, blank lines; CRLF ends read like
// LF. Reading never fails: a line that cannot be used (no `=`, an unknown key, a bad value, a NUL
// byte, broken UTF-8) is skipped and named in `problems`, and of a key given twice the last
// good line wins. Writing gives the whole file, a comment block describing every key first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace settings {

struct SettingsParse {
  Settings settings;
  std::vector<std::string> problems;  // "line 3: unknown key \"foo\"", in the file's order
};

SettingsParse ParseSettings(std::string_view text);

// The file as the game writes it: the comment block, then one line per value present.
std::string FormatSettings(const Settings& settings);

// The problems in one line, for stderr: the first few in full, then how many more.
std::string JoinProblems(const std::vector<std::string>& problems);

}  // namespace settings
