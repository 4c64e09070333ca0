// The command line: the ways to run and their misuse, help and version, and the refusal to run
// the window where there is no display.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "support/language.h"
#include "text/utf8.h"

namespace {

// Brackets keep the arguments apart in a failure trace, so an empty one still shows: {"--record",
// ""} becomes "[--record] [] ".
std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& a : args) joined += "[" + a + "] ";
  return joined;
}

// The table checks only whether a line is accepted and what message a refused one gives. The lines
// parsed after it check the values that end up in LaunchOptions.
TEST(LaunchOptions, ParsesTheWaysToRunAndRefusesTheirMisuse) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // empty: accepted
  };
  // Several rows hold near misses. "12" and "right:22" start with a valid digit, so they fail only
  // if the whole value is read. In the long unknown option, 80 bytes are quoted before the dots:
  // two hyphens, the byte 0xff written as \xff, and 77 of the 200 letters.
  const Case cases[] = {
      {{}, ""},
      {{"--nosound", "--scale", "4", "--record", "m.events"}, ""},
      {{"--replay", "m.events"}, ""},
      {{"--replay", "m.events", "--headless", "--frame", "f.bmp"}, ""},
      {{"--replay", "m.events", "--headless", "--frame", "f.png"}, ""},
      {{"--headless", "--replay", "m.events"}, ""},
      {{"--headless"}, "--headless needs --replay FILE"},
      {{"--replay", "m.events", "--frame", "f.bmp"}, "--frame needs --headless"},
      {{"--record", "a", "--replay", "b"}, "--record and --replay cannot be used together"},
      // A file name that is missing or empty.
      {{"--record"}, "--record needs a file name"},
      {{"--record", ""}, "--record needs a file name"},
      {{"--replay"}, "--replay needs a file name"},
      {{"--replay", "", "--headless"}, "--replay needs a file name"},
      {{"--replay", "m", "--headless", "--frame"}, "--frame needs a file name"},
      {{"--replay", "m", "--headless", "--frame", ""}, "--frame needs a file name"},
      {{"--scale"}, "--scale takes a whole number from 1 to 4"},
      {{"--scale", "5"}, "--scale takes a whole number from 1 to 4"},
      {{"--scale", "0"}, "--scale takes a whole number from 1 to 4"},
      {{"--scale", "12"}, "--scale takes a whole number from 1 to 4"},
      {{"--lang", "en", "--lang", "ru"}, ""},
      {{"--lang"}, "--lang takes en or ru"},
      {{"--lang", "de"}, "--lang takes en or ru"},
      {{"--lang", "EN"}, "--lang takes en or ru"},
      {{"--lang", "en_US"}, "--lang takes en or ru"},
      {{"--replay=m.events"}, "unknown option \"--replay=m.events\""},
      {{"m.events"}, "unknown option \"m.events\""},
      {{"--nosound", "-x"}, "unknown option \"-x\""},
      // An unknown option is quoted short, its broken bytes escaped.
      {{"--\xff" + std::string(200, 'z')},
       "unknown option \"--\\xff" + std::string(77, 'z') + "...\""},
      // Help and version end the parsing: what follows them is not looked at.
      {{"--help", "--bogus"}, ""},
      {{"-h", "--headless"}, ""},
      {{"--version", "--frame"}, ""},
      {{"--bogus", "--help"}, "unknown option \"--bogus\""},
      {{"--computer", "right:3", "--computer", "left:1"}, ""},
      {{"--computer", "right:3", "--record", "m.events"}, ""},
      {{"--computer", "right:3", "--computer", "right:1"},
       "--computer is given twice for the right side"},
      {{"--computer"}, "--computer takes left:LEVEL or right:LEVEL, LEVEL from 1 to 3"},
      {{"--computer", "right"}, "--computer takes left:LEVEL or right:LEVEL, LEVEL from 1 to 3"},
      {{"--computer", "right:4"}, "--computer takes left:LEVEL or right:LEVEL, LEVEL from 1 to 3"},
      {{"--computer", "right:0"}, "--computer takes left:LEVEL or right:LEVEL, LEVEL from 1 to 3"},
      {{"--computer", "up:2"}, "--computer takes left:LEVEL or right:LEVEL, LEVEL from 1 to 3"},
      {{"--computer", "right:22"}, "--computer takes left:LEVEL or right:LEVEL, LEVEL from 1 to 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    // Both are new for each row, since options left from an earlier row could clash with this one,
    // as --record does with --replay. An accepted row also shows that the parser leaves the error
    // empty.
    LaunchOptions options;
    std::string error;
    EXPECT_EQ(ParseLaunchOptions(c.args, options, error), c.error.empty());
    EXPECT_EQ(error, c.error);
  }

  LaunchOptions options;
  std::string error;
  ASSERT_TRUE(ParseLaunchOptions(
      {"--replay", "m.events", "--headless", "--frame", "f.bmp", "--nosound"}, options, error));
  EXPECT_EQ(options.replayPath, "m.events");
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.framePath, "f.bmp");
  EXPECT_FALSE(options.sound);
  EXPECT_EQ(options.recordPath, "");
  EXPECT_FALSE(options.help || options.version);
  EXPECT_EQ(options.setup.left.kind, PlayerKind::kHuman) << "people by default";
  EXPECT_EQ(options.setup.right.kind, PlayerKind::kHuman);

  // A separate object, because `options` is still needed below to show that its line, which had no
  // --lang, left the language unset. The right side is given first here, so the sides must be told
  // apart by name and not by order.
  LaunchOptions both;
  ASSERT_TRUE(ParseLaunchOptions({"--computer", "right:3", "--computer", "left:1"}, both, error));
  EXPECT_EQ(both.setup.right.kind, PlayerKind::kComputer);
  EXPECT_EQ(both.setup.right.level, 3);
  EXPECT_EQ(both.setup.left.kind, PlayerKind::kComputer);
  EXPECT_EQ(both.setup.left.level, 1);
  EXPECT_EQ(options.language, std::nullopt);  // the environment decides
  ASSERT_TRUE(ParseLaunchOptions({"--lang", "en"}, options, error));
  EXPECT_EQ(options.language, tr::Language::kEnglish);

  // The two comparisons together demand that exactly one of the fields is set: -h and --help set
  // `help` and leave `version` false, and --version does the reverse.
  for (const char* flag : {"-h", "--help", "--version"}) {
    LaunchOptions o;
    ASSERT_TRUE(ParseLaunchOptions({flag}, o, error));
    EXPECT_EQ(o.help, std::string(flag) != "--version") << flag;
    EXPECT_EQ(o.version, std::string(flag) == "--version") << flag;
  }
}

// Through a relay: a room opened with --host, joined or watched by its code; the relay given
// on the line or by BRANODOL_RELAY, with which --join still takes an address that is no code.
TEST(LaunchOptions, ARelayTakesARoomByItsCode) {
  // Parses with an environment in which only BRANODOL_RELAY can be set, so the variables of the
  // machine running the test have no say. A null `relayEnv` means the variable is unset, and ""
  // means it is set but empty.
  auto parse = [](const std::vector<std::string>& args, const char* relayEnv,
                  LaunchOptions& options, std::string& error) {
    const tr::EnvLookup env = [relayEnv](const char* name) {
      return std::string(name) == "BRANODOL_RELAY" ? relayEnv : nullptr;
    };
    return ParseLaunchOptions(args, options, error, env);
  };
  struct Taken {
    std::vector<std::string> args;
    const char* relayEnv;      // BRANODOL_RELAY, or null
    std::string relayAddress;  // empty: a direct game
    uint16_t relayPort;
    std::string room;  // canonical
  };
  // A relay without a port gets 47811, and the brackets around an IPv6 address are not part of the
  // result. Codes lose their hyphen and become upper case, so "k7r-4mx" gives "K7R4MX". --relay
  // may come before or after the option that uses it. In the last row an empty BRANODOL_RELAY
  // counts as none, so even a word shaped like a code leaves the game direct.
  const Taken taken[] = {
      {{"--relay", "relay.example", "--host"}, nullptr, "relay.example", 47811, ""},
      {{"--host", "--relay", "relay.example:5000"}, nullptr, "relay.example", 5000, ""},
      {{"--relay", "[2001:db8::1]:6000", "--host"}, nullptr, "2001:db8::1", 6000, ""},
      {{"--relay", "[::1]", "--join", "k7r-4mx"}, nullptr, "::1", 47811, "K7R4MX"},
      {{"--join", "K7R4MX", "--relay", "10.0.0.1"}, nullptr, "10.0.0.1", 47811, "K7R4MX"},
      {{"--relay", "r", "--watch", "k7r4mx"}, nullptr, "r", 47811, "K7R4MX"},
      {{"--host"}, "relay.example:7000", "relay.example", 7000, ""},
      {{"--join", "k7r-4mx"}, "relay.example", "relay.example", 47811, "K7R4MX"},
      {{"--watch", "K7R-4MX"}, "relay.example", "relay.example", 47811, "K7R4MX"},
      // With BRANODOL_RELAY only, what is no code is an address, and a port a direct host.
      {{"--join", "192.168.1.5:5000"}, "relay.example", "", 0, ""},
      {{"--host", "5000"}, "relay.example", "", 0, ""},
      {{"--join", "K7R-4MX"}, "", "", 0, ""},
  };
  for (const Taken& c : taken) {
    SCOPED_TRACE(Joined(c.args));
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(parse(c.args, c.relayEnv, options, error)) << error;
    EXPECT_EQ(options.relayAddress, c.relayAddress);
    // The port means something only when there is a relay; the 0 in the rows of a direct game is
    // not a value to expect.
    if (!c.relayAddress.empty()) {
      EXPECT_EQ(options.relayPort, c.relayPort);
    }
    // An absent room compares as "", which is what the rows with --host expect: there the relay
    // gives the code, so the command line yields none.
    EXPECT_EQ(options.room ? options.room->Canonical() : "", c.room);
  }

  // The shared end of the message. The word put before it names the source of the bad value,
  // --relay or BRANODOL_RELAY, and the value itself follows in quotes, as "" when --relay has
  // none.
  const std::string relayForm = "takes HOST or HOST:PORT (an IPv6 address in brackets), not ";
  struct Refused {
    std::vector<std::string> args;
    const char* relayEnv;
    std::string error;
  };
  // With --relay on the line an address after --join is an error, while the table above accepts
  // one when only BRANODOL_RELAY is set. "K7R-4M0" has the right length but is still no code, and
  // "K7R4M" is one character short. "::1" needs brackets because its colons would be confused with
  // the one before a port. The last row shows that a bad value in the environment is refused just
  // like one on the line.
  const Refused refused[] = {
      {{"--relay", "r", "--join", "192.168.1.5"},
       nullptr,
       "--join takes a room code such as K7R-4MX with --relay, not \"192.168.1.5\""},
      {{"--relay", "r", "--join", "K7R-4M0"},
       nullptr,
       "--join takes a room code such as K7R-4MX with --relay, not \"K7R-4M0\""},
      {{"--relay", "r", "--watch", "K7R4M"},
       nullptr,
       "--watch takes a room code such as K7R-4MX, not \"K7R4M\""},
      {{"--watch", "K7R-4MX"}, nullptr, "--watch needs --relay HOST or BRANODOL_RELAY"},
      {{"--watch"}, nullptr, "--watch needs a room code"},
      {{"--relay", "r", "--watch", "K7R-4MX", "--host"},
       nullptr,
       "--watch cannot be used with --host or --join"},
      {{"--relay", "r", "--watch", "K7R-4MX", "--record", "m.events"},
       nullptr,
       "--record cannot be used with --watch"},
      {{"--relay", "r", "--host", "5000"},
       nullptr,
       "--host takes no port through a relay: the relay gives the room its code"},
      {{"--relay", "r"}, nullptr, "--relay needs --host, --join CODE or --watch CODE"},
      {{"--relay", "r", "--replay", "m.events"},
       nullptr,
       "--relay needs --host, --join CODE or --watch CODE"},
      {{"--relay"}, nullptr, "--relay " + relayForm + "\"\""},
      {{"--relay", "r:0", "--host"}, nullptr, "--relay " + relayForm + "\"r:0\""},
      {{"--relay", "[::1", "--host"}, nullptr, "--relay " + relayForm + "\"[::1\""},
      {{"--relay", "::1", "--host"}, nullptr, "--relay " + relayForm + "\"::1\""},
      {{"--host"}, "r:99999", "BRANODOL_RELAY " + relayForm + "\"r:99999\""},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(Joined(c.args));
    LaunchOptions options;
    std::string error;
    EXPECT_FALSE(parse(c.args, c.relayEnv, options, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(LaunchOptions, TheUsageGivesEachOptionOneLineAndTheVersionItsNumber) {
  for (const tr::Language language : {tr::Language::kRussian, tr::Language::kEnglish}) {
    // LaunchUsage takes no language, so the language must be set before the call and stay set
    // while the text is made.
    const ScopedLanguage scoped(language);
    const std::string usage = LaunchUsage();
    SCOPED_TRACE(usage);
    // The walk over the lines below relies on this. Without a final newline, find would return
    // npos, npos + 1 would wrap to 0, and the loop would start again from the top without end.
    ASSERT_EQ(usage.back(), '\n');
    // The help column starts at the same place on every option's line, and lines stay narrow.
    size_t column = 0;
    for (size_t start = 0; start < usage.size();) {
      const size_t end = usage.find('\n', start);
      const std::string line = usage.substr(start, end - start);
      start = end + 1;
      // The width is not taken from line.size(), because a Cyrillic letter takes two bytes in
      // UTF-8 and a Russian line would seem almost twice as wide as it is.
      EXPECT_LE(utf8::Count(line), 100u) << line;
      if (line.rfind("  -", 0) != 0) continue;
      // The search starts at 2 to pass over the indentation. The first double space after that
      // ends the option's form, while the single space inside it does not: in "  --scale N"
      // followed by spaces, the gap is at 11.
      const size_t gap = line.find("  ", 2);
      ASSERT_NE(gap, std::string::npos) << line;
      const size_t help = line.find_first_not_of(' ', gap);
      // Zero means that no option line has been met yet. The help text cannot start at 0, as the
      // indentation and the option come before it, so the first option line sets the column for
      // the rest.
      if (column == 0) column = help;
      EXPECT_EQ(help, column) << line;
    }
    for (const char* option :
         {"--nosound", "--scale N", "--record FILE", "--replay FILE", "--headless", "--frame OUT",
          "--lang en|ru", "--relay HOST[:PORT]", "--watch CODE", "-h, --help", "--version"}) {
      // The newline and indentation before the form and the two spaces after it make this match a
      // whole entry, not a mention of the option in the head or in another option's help.
      EXPECT_NE(usage.find("\n  " + std::string(option) + "  "), std::string::npos) << option;
    }
  }
  EXPECT_EQ(LaunchVersion(), "branodol 1.0.0");
}

// Each line of the usage's head, its folds joined, read back as the command lines it promises:
// what it needs, alone and with each option of the list. The parser takes exactly the options
// the line brackets, bar those it tolerates to no effect.
TEST(LaunchOptions, TheUsageLinesNameWhatEachWayToRunTakes) {
  // A value the parser accepts for each placeholder the usage may contain. Lookups use at(), which
  // throws for an unknown word, so a new placeholder in the usage fails the test until it has a
  // sample here. "k7r4mx" suits --join both ways: as a room code with --relay and as an address
  // without it.
  const std::map<std::string, std::string> sample = {{"N", "2"},
                                                     {"FILE", "m.events"},
                                                     {"SIDE:LEVEL", "left:1"},
                                                     {"OUT", "f.png"},
                                                     {"en|ru", "en"},
                                                     {"[PORT]", "5000"},
                                                     {"NAME", "Вася"},
                                                     {"ADDRESS|CODE", "k7r4mx"},
                                                     {"HOST[:PORT]", "relay.example:5000"},
                                                     {"CODE", "K7R-4MX"}};
  // Taken, but nothing to do there: no window for the headless replay, a replay's own dialog
  // answers for the computer's boxes, and a replay or a spectator keeps no match anyway.
  const std::set<std::pair<std::string, std::string>> harmless = {
      {"--replay", "--computer"},   {"--headless", "--nosound"},    {"--headless", "--sound"},
      {"--headless", "--scale"},    {"--headless", "--fullscreen"}, {"--headless", "--computer"},
      {"--replay", "--no-history"}, {"--headless", "--no-history"}, {"--watch", "--no-history"}};
  for (const tr::Language language : {tr::Language::kRussian, tr::Language::kEnglish}) {
    const ScopedLanguage scoped(language);
    const std::string usage = LaunchUsage();
    SCOPED_TRACE(usage);
    std::vector<std::string> lines;
    std::map<std::string, std::vector<std::string>> listed;  // each option with a sample value
    for (size_t start = 0; start < usage.size();) {
      const size_t end = usage.find('\n', start);
      const std::string line = usage.substr(start, end - start);
      start = end + 1;
      if (line.rfind("  -", 0) == 0) {
        // Only the part before the help text is read. "--scale N" becomes {"--scale", "2"}, and of
        // "-h, --help" only "--help" remains, because a word ending in a comma is dropped.
        std::istringstream words(line.substr(0, line.find("  ", 2)));
        std::vector<std::string> args;
        for (std::string word; words >> word;) {
          if (word.back() == ',') continue;  // a short form
          args.push_back(word.rfind("-", 0) == 0 ? word : sample.at(word));
        }
        // Help and version end the parsing, so what they are combined with would prove nothing
        // about the ways to run.
        if (args[0] != "--help" && args[0] != "--version") listed[args[0]] = args;
        continue;
      }
      // A line of the head that names the program starts a new way, and 8 is the length of
      // "branodol". Any other line continues the way before it and is joined on with its
      // indentation replaced by one space.
      const size_t program = line.find("branodol");
      if (program != std::string::npos) {
        lines.push_back(line.substr(program + 8));
      } else {
        ASSERT_FALSE(lines.empty()) << line;
        lines.back() += " " + line.substr(line.find_first_not_of(' '));
      }
    }
    // Exact counts keep the loops below from passing because the text was misread and little was
    // left to try. A new way to run or a new option has to be counted here too.
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_EQ(listed.size(), 16u);
    // Collected over all the lines before anything is tried, since an option needed by a later way
    // must also be left out of the trials of an earlier one. That is why reading the lines and
    // trying them are two loops.
    std::set<std::string> needed;
    std::vector<std::pair<std::vector<std::vector<std::string>>, std::set<std::string>>> ways;
    for (const std::string& line : lines) {
      // Words: what the way needs, "|" between alternatives, then bracketed options.
      std::vector<std::vector<std::string>> needs(1);
      std::set<std::string> optional;
      std::istringstream words(line);
      bool inBrackets = false;
      for (std::string word; words >> word;) {
        // "[--sound]" is complete in one word, while "[--scale N]" is split in two, so
        // `inBrackets` stays true until a word ends with "]". Without a "]" in the word, substr
        // simply takes the rest of it. The placeholder "[PORT]" does not match, having no hyphen
        // after the bracket, and is read as a needed value.
        if (word.rfind("[-", 0) == 0) {
          optional.insert(word.substr(1, word.find(']') - 1));
          inBrackets = word.back() != ']';
        } else if (inBrackets) {
          inBrackets = word.back() != ']';
        } else if (word == "|") {
          // A "|" standing alone starts another alternative, and the words after it go there. The
          // one inside "en|ru" is part of its word and splits nothing.
          needs.emplace_back();
        } else {
          ASSERT_TRUE(optional.empty()) << line << ": what a way needs comes first";
          needs.back().push_back(word.rfind("--", 0) == 0 ? word : sample.at(word));
          if (word.rfind("--", 0) == 0) needed.insert(word);
        }
      }
      ways.emplace_back(needs, optional);
    }
    for (const auto& [needs, optional] : ways) {
      for (const std::vector<std::string>& need : needs) {
        std::string way;  // the last option the way needs
        for (const std::string& word : need) {
          // For a need such as --replay m.events --headless this ends as "--headless", so the
          // headless replay is looked up in `harmless` apart from the replay in a window.
          if (word.rfind("--", 0) == 0) way = word;
        }
        for (const auto& [name, args] : listed) {
          // These options tell the ways apart; adding one would make a different way and not this
          // one with an extra.
          if (needed.count(name)) continue;
          std::vector<std::string> all = need;
          all.insert(all.end(), args.begin(), args.end());
          LaunchOptions options;
          std::string error;
          const bool taken = ParseLaunchOptions(all, options, error);
          // The exemption holds only for a pair the usage does not bracket. If the line does offer
          // the option, the parser must still take it.
          if (!optional.count(name) && harmless.count({way, name})) continue;
          // A room through a relay has a code, not a port: the port the sample gives --host
          // is refused there (the cases above take --host without one).
          if (way == "--host" && name == "--relay") continue;
          // Checked in both directions: an option in brackets must be accepted, and one the line
          // does not mention must be refused.
          EXPECT_EQ(taken, optional.count(name) == 1) << Joined(all) << error;
        }
      }
    }
  }
}

// ReplayArguments builds the command line that opens a kept match. It carries over how the window
// looks and sounds, but not --no-history, --record or --computer.
TEST(LaunchOptions, NoHistoryIsAPlayersChoiceAndAKeptMatchIsWatchedInAWindowLikeThisOne) {
  LaunchOptions options;
  std::string error;
  EXPECT_TRUE(options.history);
  ASSERT_TRUE(ParseLaunchOptions({"--no-history", "--computer", "right:2"}, options, error));
  EXPECT_FALSE(options.history);

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> replay;  // after "branodol --replay PATH"
  };
  const Case cases[] = {
      {{}, {}},
      {{"--nosound", "--scale", "3", "--fullscreen", "--lang", "en", "--no-history"},
       {"--nosound", "--scale", "3", "--fullscreen", "--lang", "en"}},
      // What the match was played with is in its file, never on the replay's command line.
      {{"--computer", "left:1", "--record", "r.events", "--lang", "ru"}, {"--lang", "ru"}},
  };
  // The space and the Cyrillic letters check that the path stays a single argument, with no
  // quoting or splitting.
  const std::string path = "/home/вася/.local/state/branodol/matches/a b.events";
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    LaunchOptions o;
    ASSERT_TRUE(ParseLaunchOptions(c.args, o, error)) << error;
    std::vector<std::string> expected = {"branodol", "--replay", path};
    expected.insert(expected.end(), c.replay.begin(), c.replay.end());
    EXPECT_EQ(ReplayArguments(o, path), expected);
    // The program's name is dropped, because the parser expects only what follows it and would
    // refuse a bare word as an unknown option. The rest must be a line the parser itself accepts.
    std::vector<std::string> again(expected.begin() + 1, expected.end());
    LaunchOptions parsed;
    EXPECT_TRUE(ParseLaunchOptions(again, parsed, error)) << error;
  }
}

TEST(LaunchDisplay, TheWindowNeedsADisplayUnlessTheUserChoseAVideoDriver) {
  struct Case {
    std::map<std::string, std::string> env;
    bool missing;
  };
  // One variable of the three with a value is enough, even if another is set but empty, as in the
  // last row. HOME alone shows that an unrelated variable does not count.
  const Case cases[] = {
      {{}, true},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, true},  // set but empty is not set
      {{{"SDL_VIDEODRIVER", ""}}, true},
      {{{"HOME", "/root"}}, true},
      {{{"DISPLAY", ":99"}}, false},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, false},
      {{{"SDL_VIDEODRIVER", "dummy"}}, false},  // the benchmarks' and tests' own choice
      {{{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ""}}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& [name, value] : c.env) shown += name + "=" + value + " ";
    SCOPED_TRACE(shown);
    // A variable missing from the map gives null and one set to "" gives an empty string, so the
    // two cases reach MissingDisplay as they would from a real environment. The pointers lead into
    // `c.env`, which outlives the call.
    const std::string why = MissingDisplay([&c](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(why.empty(), !c.missing);
    if (c.missing) {
      EXPECT_EQ(why, "no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
  }
}

}  // namespace
