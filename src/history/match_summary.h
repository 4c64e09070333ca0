// What the list of kept matches shows of each: its players, its winner and its length. A
// match file carries them as comment lines, which a replay skips: "# left "Вася"" and
// "# right "Петя"" after the first line, and at its end "# winner "Вася"" (or "# winner none"),
// "# turns 12" and "# seconds 95". Reading stands any file: only its first and last
// kSummaryBytes are read, and a file that is not ours or cannot be read is marked unreadable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace history {

inline constexpr size_t kSummaryBytes = 4096;

struct MatchSummary {
  std::string name;  // the file's name in the folder
  bool readable = false;
  std::string left, right;  // empty when unknown
  std::string winner;       // the winner's name, "none" when nobody won, empty when unknown
  long turns = -1;          // -1 when unknown (the match was cut off)
  long seconds = -1;
};

// The comment lines that open a match, after the log's first line, and those that end it
// (`winner` empty when nobody won).
std::vector<std::string> SummaryHead(const std::string& left, const std::string& right);
std::vector<std::string> SummaryEnd(const std::string& winner, long turns, long seconds);

// Reads the summary from the head and tail of the file's text.
MatchSummary ParseSummary(std::string_view head, std::string_view tail);
// Reads the file at `path` (never following a symbolic link, never waiting on a pipe).
MatchSummary ReadMatchSummary(const std::string& path, const std::string& name);

}  // namespace history
