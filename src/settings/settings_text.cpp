/*
 * Turns the file's text into settings with a list of problems, and settings back into the whole
 * file's text. One table, kKeys, drives both ways: ParseSettings hands each line that is neither
 * blank nor a comment to ReadLine, which finds the key's row and calls its reader, while
 * FormatSettings walks the rows in order and calls their writers. A bad line costs only itself,
 * since its reason is collected and the loop goes on.
 */
#include "settings/settings_text.h"

#include <algorithm>
#include <optional>

#include "text/lines.h"
#include "text/utf8.h"

namespace settings {
namespace {

// One key: how its value is read from the file and written back. `read` returns false for a
// value it cannot take; `write` returns the value's text, or nothing when it is not set.
struct Key {
  const char* name;
  const char* comment;  // the file's own description of the key
  bool (*read)(Settings& s, std::string_view value);
  std::optional<std::string> (*write)(const Settings& s);
};

std::optional<bool> ReadSwitch(std::string_view value) {
  if (value == "on") return true;
  if (value == "off") return false;
  return std::nullopt;
}

// Takes exactly one character, so "12", "+1" and "01" are refused by their length. With low 1 and
// high 3, "3" gives 3 and "4" gives nothing. `low` and `high` must themselves be single digits for
// the comparison with '0' to hold.
std::optional<int> ReadDigit(std::string_view value, int low, int high) {
  if (value.size() != 1 || value[0] < '0' + low || value[0] > '0' + high) return std::nullopt;
  return value[0] - '0';
}

// A refused value leaves `field` untouched, so a good value from an earlier line survives a bad
// one after it.
template <typename T>
bool Store(std::optional<T>& field, std::optional<T> value) {
  if (!value) return false;
  field = value;
  return true;
}

std::optional<std::string> Switch(const std::optional<bool>& value) {
  if (!value) return std::nullopt;
  return *value ? "on" : "off";
}

std::optional<std::string> Number(const std::optional<int>& value) {
  if (!value) return std::nullopt;
  return std::to_string(*value);
}

// A relay's address fits in a line of a terminal; the launcher checks its form when it uses it.
constexpr size_t kMaxRelayBytes = 300;

// The order of the rows is the order of the keys in the written file, and a row's place is its
// index in `seen`. A new row is enough for a key to be read, described and written. The lambdas
// capture nothing, which is what lets them become plain function pointers.
const Key kKeys[] = {
    {"left.computer", "on: the computer plays the left tank (the names dialog's box ticked)",
     [](Settings& s, std::string_view v) { return Store(s.left.computer, ReadSwitch(v)); },
     [](const Settings& s) { return Switch(s.left.computer); }},
    {"left.level", "the left computer's level: 1 novice, 2 gunner, 3 sniper",
     [](Settings& s, std::string_view v) { return Store(s.left.level, ReadDigit(v, 1, 3)); },
     [](const Settings& s) { return Number(s.left.level); }},
    {"right.computer", "on: the computer plays the right tank",
     [](Settings& s, std::string_view v) { return Store(s.right.computer, ReadSwitch(v)); },
     [](const Settings& s) { return Switch(s.right.computer); }},
    {"right.level", "the right computer's level, 1 to 3",
     [](Settings& s, std::string_view v) { return Store(s.right.level, ReadDigit(v, 1, 3)); },
     [](const Settings& s) { return Number(s.right.level); }},
    {"language", "en or ru (--lang)",
     [](Settings& s, std::string_view v) {
       if (v != "en" && v != "ru") return false;
       s.language = std::string(v);
       return true;
     },
     [](const Settings& s) { return s.language; }},
    {"scale", "the window's scale, 1 to 4 (--scale)",
     [](Settings& s, std::string_view v) { return Store(s.scale, ReadDigit(v, 1, 4)); },
     [](const Settings& s) { return Number(s.scale); }},
    {"sound", "on or off (--sound, --nosound)",
     [](Settings& s, std::string_view v) { return Store(s.sound, ReadSwitch(v)); },
     [](const Settings& s) { return Switch(s.sound); }},
    {"fullscreen", "on or off: as F11 or Alt+Enter last left it (--fullscreen)",
     [](Settings& s, std::string_view v) { return Store(s.fullscreen, ReadSwitch(v)); },
     [](const Settings& s) { return Switch(s.fullscreen); }},
    {"relay", "HOST[:PORT] of the relay for --host, --join CODE and --watch (--relay)",
     [](Settings& s, std::string_view v) {
       // An empty value is refused rather than stored, so "relay =" is a problem and not a way to
       // clear an earlier line.
       if (v.empty() || v.size() > kMaxRelayBytes) return false;
       s.relay = std::string(v);
       return true;
     },
     [](const Settings& s) { return s.relay; }},
    {"history", "off: no match played is kept (on by default; only this file sets it)",
     [](Settings& s, std::string_view v) { return Store(s.history, ReadSwitch(v)); },
     [](const Settings& s) { return Switch(s.history); }},
};

std::string_view Trim(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  // Cannot be npos here: the search above has already found a character that is not a blank.
  const size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

// Enough of a bad key to recognise it, printable whatever the file held.
std::string Shown(std::string_view text) {
  constexpr size_t kShownChars = 24;
  // The cut counts characters, not bytes, so it never splits a Cyrillic letter in two.
  const std::string_view head = utf8::First(text, kShownChars);
  std::string shown;
  for (char c : utf8::Repair(head)) {
    // Without the cast, bytes of 0x80 and up would be negative where char is signed, and each byte
    // of a non-ASCII letter would turn into '?'.
    shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  }
  return head.size() < text.size() ? shown + "..." : shown;
}

const Key* FindKey(std::string_view name) {
  for (const Key& key : kKeys) {
    if (name == key.name) return &key;
  }
  return nullptr;
}

// Why the line cannot be used, or empty. `seen` tells a key met before.
std::string ReadLine(std::string_view line, Settings& settings, std::vector<bool>& seen) {
  // A NUL byte is valid UTF-8, so the next test would let it through.
  if (line.find('\0') != std::string_view::npos) return "a NUL byte";
  // Repair changes broken bytes only, so any difference means the line had some.
  if (utf8::Repair(line) != line) return "not UTF-8";
  // The first '=' splits the line, so a value may hold more of them: "relay = a=b" gives the value
  // "a=b".
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "no \"key = value\"";
  const std::string_view name = Trim(line.substr(0, equals));
  const std::string_view value = Trim(line.substr(equals + 1));
  const Key* key = FindKey(name);
  if (!key) return "unknown key \"" + Shown(name) + "\"";
  // The value is stored before the check for a repeat, which is what makes the last good line win.
  // A bad value returns here without marking the key as seen.
  if (!key->read(settings, value)) return "bad value \"" + Shown(value) + "\" for " + key->name;
  // Valid because FindKey returns a pointer into kKeys itself, not to a copy.
  const size_t index = static_cast<size_t>(key - kKeys);
  // Unlike the other reasons, this one reports a line whose value has been taken.
  if (seen[index]) return std::string(key->name) + " given again, the last one kept";
  seen[index] = true;
  return {};
}

}  // namespace

SettingsParse ParseSettings(std::string_view text) {
  SettingsParse parse;
  std::vector<bool> seen(std::size(kKeys), false);
  text::Lines lines(text);
  for (std::string_view line; lines.Next(line);) {
    const std::string_view content = Trim(line);
    // Only a '#' at the start makes a comment: "sound = on # loud" is read as the value "on #
    // loud" and refused.
    if (content.empty() || content[0] == '#') continue;
    if (std::string why = ReadLine(content, parse.settings, seen); !why.empty())
      parse.problems.push_back("line " + std::to_string(lines.Number()) + ": " + why);
  }
  return parse;
}

std::string FormatSettings(const Settings& settings) {
  std::string text =
      "# Branodol's settings, written by the game whenever one of them changes: the whole file\n"
      "# is rewritten, so comments and unknown lines do not stay. One \"key = value\" a line;\n"
      "# a key left out takes its default. Player names are never kept. A command-line option\n"
      "# wins over this file for its run. The keys:\n";
  size_t width = 0;
  // Pads the names so that the descriptions line up: the longest, "right.computer", has 14
  // characters, so "scale" gets 9 spaces and then the two that follow each name.
  for (const Key& key : kKeys) width = std::max(width, std::string_view(key.name).size());
  for (const Key& key : kKeys) {
    std::string name = key.name;
    name.resize(width, ' ');
    text += "#   " + name + "  " + key.comment + "\n";
  }
  text += "\n";
  for (const Key& key : kKeys) {
    // A key with no value gets no line, so it is absent when the file is read again rather than
    // fixed at some default.
    if (const std::optional<std::string> value = key.write(settings))
      text += std::string(key.name) + " = " + *value + "\n";
  }
  return text;
}

std::string JoinProblems(const std::vector<std::string>& problems) {
  constexpr size_t kShownProblems = 3;
  std::string line;
  // Five problems give the first three, then "; and 2 more"; three give no tail, and none gives an
  // empty line.
  for (size_t i = 0; i < problems.size() && i < kShownProblems; ++i) {
    line += (i ? "; " : "") + problems[i];
  }
  if (problems.size() > kShownProblems)
    line += "; and " + std::to_string(problems.size() - kShownProblems) + " more";
  return line;
}

}  // namespace settings
