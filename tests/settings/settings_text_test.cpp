// The settings file's text: what each kind of line gives, that bad lines cost only themselves,
// and that what the game writes reads back the same.
#include "settings/settings_text.h"

#include <gtest/gtest.h>

#include <string>

namespace settings {
namespace {

TEST(SettingsText, ReadsGoodLinesAndSkipsEachBadOneAlone) {
  struct Case {
    const char* what;
    // A std::string rather than a char pointer, because one text has a NUL in its middle. Its
    // length is passed as 21: ten bytes up to and including the NUL, a newline, then ten for the
    // second line.
    std::string text;
    Settings want;
    // The whole list is compared, in line order, with good lines counted in the numbering. A
    // refused value does not count as given: "scale = 2" after "scale = 5" brings no complaint
    // about a repeat.
    std::vector<std::string> problems;
  };
  Settings scale2;
  scale2.scale = 2;
  Settings full;
  full.left = {true, 3};
  full.right = {false, 1};
  full.language = "en";
  full.scale = 4;
  full.sound = false;
  full.fullscreen = true;
  full.relay = "[::1]:5000";
  full.history = false;
  // In the last case the key has 42 characters. The message keeps the first 24, shows the control
  // character as a question mark and adds three dots.
  const Case cases[] = {
      {"empty", "", {}, {}},
      {"comments and blanks", "# scale = 3\n\n   \n\t# x\n", {}, {}},
      {"every key",
       "left.computer = on\nleft.level = 3\nright.computer = off\nright.level = 1\n"
       "language = en\nscale = 4\nsound = off\nfullscreen = on\nrelay = [::1]:5000\n"
       "history = off\n",
       full,
       {}},
      {"CRLF and spaces", "  scale\t=  2 \r\n", scale2, {}},
      {"no newline at the end", "scale=2", scale2, {}},
      {"no equals sign", "scale 3\nscale = 2\n", scale2, {"line 1: no \"key = value\""}},
      {"unknown key", "colour = red\nscale = 2\n", scale2, {"line 1: unknown key \"colour\""}},
      {"bad values",
       "scale = 5\nscale = 2\nsound = yes\nleft.level = 0\nlanguage = de\nrelay =\n",
       scale2,
       {"line 1: bad value \"5\" for scale", "line 3: bad value \"yes\" for sound",
        "line 4: bad value \"0\" for left.level", "line 5: bad value \"de\" for language",
        "line 6: bad value \"\" for relay"}},
      {"the last of a key twice wins",
       "scale = 3\nscale = 2\n",
       scale2,
       {"line 2: scale given again, the last one kept"}},
      {"broken UTF-8", "relay = r\xC3\nscale = 2\n", scale2, {"line 1: not UTF-8"}},
      {"a NUL byte", std::string("scale = 3\0\nscale = 2\n", 21), scale2, {"line 1: a NUL byte"}},
      {"a long key, cut and printable",
       "k\x01" + std::string(40, 'y') + " = 1\nscale = 2",
       scale2,
       {"line 1: unknown key \"k?" + std::string(22, 'y') + "...\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SettingsParse parse = ParseSettings(c.text);
    EXPECT_TRUE(parse.settings == c.want);
    EXPECT_EQ(parse.problems, c.problems);
  }
}

TEST(SettingsText, WhatIsWrittenReadsBackTheSame) {
  Settings some;
  some.right = {true, 2};
  some.scale = 3;
  some.relay = "relay.example.org:47811";
  Settings full = some;
  full.left = {false, 1};
  full.language = "ru";
  full.sound = true;
  full.fullscreen = false;
  full.history = true;
  for (const Settings& s : {Settings{}, some, full}) {
    const std::string text = FormatSettings(s);
    const SettingsParse parse = ParseSettings(text);
    EXPECT_TRUE(parse.settings == s) << text;
    // The comment block that FormatSettings writes is parsed as well, so it must not raise
    // problems either.
    EXPECT_TRUE(parse.problems.empty()) << text;
  }
  // Every key the game can write is described in the file's own comment block.
  const std::string text = FormatSettings(full);
  // The keys start after the first blank line, which closes the comment block. The loop ends when
  // the text's final newline puts the position at text.size().
  for (size_t line = text.find("\n\n") + 2; line < text.size(); line = text.find('\n', line) + 1) {
    const std::string key = text.substr(line, text.find(' ', line) - line);
    // "scale = 3" gives the key "scale". The space after it in the search keeps a longer key with
    // the same beginning from passing for it.
    EXPECT_NE(text.find("#   " + key + " "), std::string::npos) << key;
  }
}

TEST(SettingsText, ManyProblemsMakeOneShortLine) {
  EXPECT_EQ(JoinProblems({"a", "b"}), "a; b");
  // The first three problems are kept and the rest only counted: 5 - 3 = 2.
  EXPECT_EQ(JoinProblems({"a", "b", "c", "d", "e"}), "a; b; c; and 2 more");
}

}  // namespace
}  // namespace settings
