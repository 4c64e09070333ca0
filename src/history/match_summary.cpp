/*
 * Writes and reads back the few facts listed for a match. SummaryHead and SummaryEnd give the
 * comment lines; ReadMatchSummary takes up to kSummaryBytes from each end of a file, and
 * ParseSummary picks the known keys out of them. In a short file the two parts overlap, which does
 * no harm, as each key is looked for in one part only.
 */
#include "history/match_summary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>

#include "framework/replay/event_log.h"

namespace history {
namespace {

constexpr std::string_view kFirstLine = "branodol-events ";

// One pread may give less than asked, so reading goes on until size bytes, the end of the file or
// an error. The text is cut to what arrived, so a failure shows only as a shorter text.
std::string ReadAt(int fd, off_t offset, size_t size) {
  std::string text(size, '\0');
  size_t got = 0;
  while (got < size) {
    const ssize_t n = pread(fd, text.data() + got, size - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  return text;
}

// Calls `take` with the key and the value of each "# KEY VALUE" line of `text`.
template <typename Take>
void CommentLines(std::string_view text, Take take) {
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.substr(0, 2) != "# ") continue;
    // In "# turns 12" the space at index 7 parts "turns" from "12". Later spaces stay in the
    // value, so a quoted name may contain them.
    const size_t space = line.find(' ', 2);
    if (space == std::string_view::npos) continue;
    take(line.substr(2, space - 2), line.substr(space + 1));
  }
}

long Number(std::string_view text) {
  long value = -1;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number from 0 up: "12x" and "-3" both give -1, the mark for unknown.
  return ec == std::errc() && p == text.data() + text.size() && value >= 0 ? value : -1;
}

}  // namespace

std::vector<std::string> SummaryHead(const std::string& left, const std::string& right) {
  return {"# left " + QuoteText(left), "# right " + QuoteText(right)};
}

std::vector<std::string> SummaryEnd(const std::string& winner, long turns, long seconds) {
  return {"# winner " + (winner.empty() ? std::string("none") : QuoteText(winner)),
          "# turns " + std::to_string(turns), "# seconds " + std::to_string(seconds)};
}

MatchSummary ParseSummary(std::string_view head, std::string_view tail) {
  MatchSummary s;
  // Without this start the summary stays unreadable. A match cut off early still passes, with
  // turns and seconds left at -1.
  if (head.substr(0, kFirstLine.size()) != kFirstLine) return s;
  s.readable = true;
  const auto text = [](std::string_view value) {
    std::string out;
    return UnquoteText(value, out) ? out : std::string();
  };
  CommentLines(head, [&](std::string_view key, std::string_view value) {
    if (key == "left") s.left = text(value);
    if (key == "right") s.right = text(value);
  });
  CommentLines(tail, [&](std::string_view key, std::string_view value) {
    if (key == "winner") s.winner = value == "none" ? "none" : text(value);
    if (key == "turns") s.turns = Number(value);
    if (key == "seconds") s.seconds = Number(value);
  });
  return s;
}

MatchSummary ReadMatchSummary(const std::string& path, const std::string& name) {
  MatchSummary s;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat st {};
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const off_t size = st.st_size;
    const std::string head = ReadAt(fd, 0, kSummaryBytes);
    // For a file of 10000 bytes the tail starts at 5904.
    const off_t from = size > static_cast<off_t>(kSummaryBytes) ? size - kSummaryBytes : 0;
    const std::string tail = ReadAt(fd, from, kSummaryBytes);
    s = ParseSummary(head, tail);
  }
  if (fd >= 0) close(fd);
  // Set last, because ParseSummary's result replaces the whole summary; an unreadable file thus
  // keeps its name too.
  s.name = name;
  return s;
}

}  // namespace history
