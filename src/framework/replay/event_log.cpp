// The event log's text format: writing single events and parsing a whole file, with a message
// naming the line of the first thing that is wrong.
#include "framework/replay/event_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "framework/framework_ids.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace {

// Used in both directions: FormatMessage searches by kind to get the name, ParseEventLog by name
// to get the kind, so one entry keeps writing and reading in step.
struct Keyword {
  const char* name;
  Message::Kind kind;
};
// Events written with exactly one number after the name; those in kBare stand alone on their line.
constexpr Keyword kCoded[] = {
    {"key-down", Message::Kind::kKeyDown},
    {"char", Message::Kind::kChar},
    {"key-up", Message::Kind::kKeyUp},
    {"command", Message::Kind::kCommand},
};
constexpr Keyword kBare[] = {
    {"paint", Message::Kind::kPaint},
    {"close", Message::Kind::kClose},
};
constexpr long long kMaxCode = 0x10FFFF;  // the largest code point; no key or command is larger

// A cursor over one line; every reader returns false on malformed input.
class LineReader {
 public:
  // Only a view is kept, so the line's text must outlive the reader and the words it returns.
  explicit LineReader(std::string_view s) : s_(s) {}

  bool AtEnd() {
    SkipSpaces();
    return pos_ >= s_.size();
  }
  // Stops at '=' as well as at a space, so "1020=1" yields "1020" and leaves the '=' for Expect. A
  // cursor already on '=' gives an empty word and false.
  bool Word(std::string_view& out) {
    SkipSpaces();
    size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] != ' ' && s_[pos_] != '=') ++pos_;
    out = s_.substr(start, pos_ - start);
    return !out.empty();
  }
  // The number must fill the whole word: for "12a" from_chars stops at the 'a', p falls short of
  // the end and the word is refused. A value too large for long long fails through ec.
  bool Number(long long& out) {
    std::string_view w;
    if (!Word(w)) return false;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && p == w.data() + w.size();
  }
  // Skips no spaces, unlike Word, so a field such as 1006="x" must be written without gaps around
  // its '='.
  bool Expect(char c) {
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // A quoted text, which must be followed by a space or the end of the line.
  bool Quoted(std::string& out) {
    // The text is appended to `out`, which the caller passes in empty; after a failure it may hold
    // the part read so far.
    if (!Expect('"')) return false;
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return pos_ == s_.size() || s_[pos_] == ' ';
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) return false;
      char e = s_[pos_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'x': {
          // Both digits must lie within the line before from_chars looks at them. It also accepts
          // a single digit, so the check on p is what refuses "\x4g".
          if (pos_ + 2 > s_.size()) return false;
          int value = 0;
          auto [p, ec] = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 2, value, 16);
          if (ec != std::errc() || p != s_.data() + pos_ + 2) return false;
          out += static_cast<char>(value);
          pos_ += 2;
          break;
        }
        default:
          return false;
      }
    }
    return false;  // no closing quote
  }

 private:
  void SkipSpaces() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  std::string_view s_;
  size_t pos_ = 0;
};

bool InRange(long long v, long long lo, long long hi) {
  return v >= lo && v <= hi;
}

const DialogControl* FindControl(const DialogTemplate& t, int id) {
  for (const DialogControl& c : t.controls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Reads the rest of a dialog line; returns an error text, or empty when it is valid.
std::string ParseDialog(LineReader& r, const IAppResources& resources, DialogAnswer& answer) {
  long long id = 0, button = 0;
  if (!r.Number(id) || !r.Number(button)) {
    return "a dialog needs its template number and the button that ended it";
  }
  // The range is checked before the cast to int: 4294967297 would otherwise wrap to 1 and name a
  // different dialog. For controls it also keeps out -1, which marks those without an id.
  const DialogTemplate* t = InRange(id, 1, 65535) ? resources.FindDialogTemplate(int(id)) : nullptr;
  if (!t) return "there is no dialog " + std::to_string(id);
  const DialogControl* pressed = InRange(button, 1, 65535) ? FindControl(*t, int(button)) : nullptr;
  // OK and Cancel pass even when the template has no such button, since Enter, Escape and the
  // close box can produce them too.
  const bool isButton = button == IDOK || button == IDCANCEL ||
                        (pressed && pressed->kind == ControlKind::kPushButton);
  if (!isButton) return "dialog " + std::to_string(id) + " has no button " + std::to_string(button);
  answer.templateId = int(id);
  answer.button = int(button);
  while (!r.AtEnd()) {
    long long control = 0;
    const bool numbered = r.Number(control);
    const DialogControl* c =
        numbered && InRange(control, 1, 65535) ? FindControl(*t, int(control)) : nullptr;
    const bool toggle =
        c && (c->kind == ControlKind::kCheckBox || c->kind == ControlKind::kRadioButton);
    // A missing or unsuitable control also takes this branch, so the field's syntax is judged
    // first and only then whether the control is an edit.
    if (!toggle) {  // an edit, or no control at all
      std::string value;
      if (!numbered || !r.Expect('=') || !r.Quoted(value)) {
        return "a dialog's edit text must read ID=\"text\"";
      }
      if (!c || c->kind != ControlKind::kEdit) {
        return "dialog " + std::to_string(id) + " has no edit " + std::to_string(control);
      }
      // emplace leaves an existing entry alone and reports false in `second`, which is how a
      // repeated id is caught.
      if (!answer.texts.emplace(int(control), std::move(value)).second) {
        return "edit " + std::to_string(control) + " is given twice";
      }
      continue;
    }
    long long ticked = 0;
    if (!r.Expect('=') || !r.Number(ticked) || !InRange(ticked, 0, 1)) {
      return "a dialog's check box or radio button must read ID=0 or ID=1";
    }
    if (!answer.checks.emplace(int(control), ticked == 1).second) {
      return "control " + std::to_string(control) + " is given twice";
    }
  }
  return {};
}

// Writes two lower-case digits, high half first: byte 0x1B becomes \x1b, the form that Quoted
// reads back.
void AppendHexEscape(std::string& out, unsigned char c) {
  static const char* hex = "0123456789abcdef";
  out += "\\x";
  out += hex[c >> 4];
  out += hex[c & 15];
}

// One byte of a quoted text: quotes, backslashes and control characters escaped.
void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\t':
      out += "\\t";
      break;
    // Bytes from 0x80 up pass through unchanged, so UTF-8 text stays readable in the log. Control
    // characters must not, because a raw line break would split the event.
    default:
      if (c < 0x20 || c == 0x7F) {
        AppendHexEscape(out, c);
      } else {
        out += static_cast<char>(c);
      }
  }
}

}  // namespace

std::string QuoteText(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) AppendEscaped(out, c);
  return out + "\"";
}

bool UnquoteText(std::string_view quoted, std::string& out) {
  out.clear();
  // Quoted does not skip leading spaces, so `quoted` must begin with the quote itself; spaces
  // after the closing quote are accepted. On false, `out` may hold part of the text.
  LineReader r(quoted);
  return r.Quoted(out) && r.AtEnd();
}

// Counts decoded characters, not bytes, so a cut never splits a multi-byte character: "Вася" with
// a limit of 2 gives "Ва...".
std::string ExcerptText(std::string_view text, size_t maxChars) {
  std::string out;
  size_t pos = 0;
  for (size_t chars = 0; pos < text.size() && chars < maxChars; ++chars) {
    const size_t start = pos;
    const char32_t c = utf8::Decode(text, pos);
    const std::string_view bytes = text.substr(start, pos - start);
    // A decoded U+FFFD is a broken sequence unless the text really holds that character.
    const bool broken = c == utf8::kReplacement && bytes != "\xEF\xBF\xBD";
    if (broken) {
      for (unsigned char b : bytes) AppendHexEscape(out, b);
    } else if (bytes.size() == 1) {
      AppendEscaped(out, static_cast<unsigned char>(bytes[0]));
    } else {
      out += bytes;
    }
  }
  // The dots appear only when input is left over; a text of exactly `maxChars` characters comes
  // back without them.
  return pos < text.size() ? out + "..." : out;
}

std::string QuotePath(std::string_view path) {
  // No path has more characters than bytes, so nothing is cut.
  std::string out = "\"";
  out += ExcerptText(path, path.size());
  out += '"';
  return out;
}

std::string FormatMessage(const Message& message) {
  for (const Keyword& k : kBare) {
    if (k.kind == message.kind) return k.name;
  }
  for (const Keyword& k : kCoded) {
    if (k.kind == message.kind) return std::string(k.name) + " " + std::to_string(message.code);
  }
  // The leading '#' makes the parser skip this line as a comment instead of refusing the log.
  return "# unknown message";
}

std::string FormatDialog(const DialogAnswer& answer) {
  std::string line =
      "dialog " + std::to_string(answer.templateId) + " " + std::to_string(answer.button);
  // The maps iterate in ascending id order, so equal answers always give the same line, edits
  // first and then ticks. ParseDialog accepts the fields in any order.
  for (const auto& [id, text] : answer.texts) {
    line += ' ';
    line += std::to_string(id);
    line += '=';
    line += QuoteText(text);
  }
  for (const auto& [id, ticked] : answer.checks) {
    line += ' ';
    line += std::to_string(id);
    line += ticked ? "=1" : "=0";
  }
  return line;
}

std::string FormatSeed(uint64_t seed) {
  std::string line = "seed ";
  line += std::to_string(seed);
  return line;
}

// Skips blank and comment lines, requires the version line first, then turns each remaining line
// into an event or the seed. The first bad line ends the parse.
EventLogParse ParseEventLog(std::string_view text, const IAppResources& resources) {
  EventLogParse result;
  int lineNo = 0;
  bool sawVersion = false;
  // Returns a fresh result holding only the error, so events gathered before the bad line are
  // dropped. lineNo is captured by reference and names the line current at the call.
  auto fail = [&](const std::string& why) {
    EventLogParse refused;
    refused.error = "line " + std::to_string(lineNo) + ": " + why;
    return refused;
  };
  // Editors on some systems save UTF-8 with a byte-order mark; it can only stand first.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  // At most one event a line: reserved at once, the list never holds twice what it needs.
  result.events.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  text::Lines lines(text);
  for (std::string_view line; lines.Next(line);) {
    lineNo = static_cast<int>(lines.Number());
    // The blank test comes first and guarantees that line[0] exists. Only a '#' in the very first
    // column starts a comment; after a space it is read as an event name.
    if (line.find_first_not_of(' ') == std::string_view::npos || line[0] == '#') continue;
    LineReader r(line);
    std::string_view word;
    // The result can be ignored: a line that starts with '=' leaves `word` empty, and that matches
    // no known name below.
    r.Word(word);
    if (!sawVersion) {
      long long version = 0;
      if (word != "branodol-events" || !r.Number(version) || !r.AtEnd()) {
        return fail("not a Branodol event log (expected \"branodol-events " +
                    std::to_string(kEventLogVersion) + "\")");
      }
      if (version != kEventLogVersion) {
        return fail("event log version " + std::to_string(version) + " is not supported (this " +
                    "program reads version " + std::to_string(kEventLogVersion) + ")");
      }
      sawVersion = true;
      continue;
    }
    LoggedEvent event;
    event.line = lineNo;
    auto setMessage = [&event](Message::Kind kind, uint32_t code) {
      event.kind = static_cast<uint8_t>(kind);
      event.code = code;
    };
    const Keyword* bare = nullptr;
    const Keyword* coded = nullptr;
    for (const Keyword& k : kBare) {
      if (word == k.name) bare = &k;
    }
    for (const Keyword& k : kCoded) {
      if (word == k.name) coded = &k;
    }
    if (bare) {
      if (!r.AtEnd()) return fail("unexpected text after \"" + std::string(word) + "\"");
      setMessage(bare->kind, 0);
    } else if (coded) {
      long long code = 0;
      // The range test precedes the cast to uint32_t, which would silently wrap a negative or
      // oversized code.
      if (!r.Number(code) || !InRange(code, 0, kMaxCode) || !r.AtEnd()) {
        return fail("\"" + std::string(word) + "\" needs one code between 0 and " +
                    std::to_string(kMaxCode));
      }
      setMessage(coded->kind, static_cast<uint32_t>(code));
    } else if (word == "seed") {
      // Parsed directly as uint64_t because Number reads a long long, which cannot hold the upper
      // half of the seeds FormatSeed may write. from_chars refuses a minus sign for an unsigned
      // type.
      std::string_view value;
      uint64_t seed = 0;
      bool ok = r.Word(value) && r.AtEnd();
      if (ok) {
        const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
        ok = ec == std::errc() && p == value.data() + value.size();
      }
      if (!ok) return fail("\"seed\" needs one whole number");
      result.seed = seed;
      // A seed is not an event and takes no place in the list; a later seed line replaces an
      // earlier one.
      continue;
    } else if (word == "dialog") {
      event.isDialog = true;
      // The index is taken before the answer is added, so it is the new answer's own position: 0
      // for the first dialog.
      event.code = static_cast<uint32_t>(result.dialogs.size());
      DialogAnswer& answer = result.dialogs.emplace_back();
      if (std::string why = ParseDialog(r, resources, answer); !why.empty()) return fail(why);
    } else {
      return fail("unknown event \"" + ExcerptText(word) + "\"");
    }
    result.events.push_back(event);
  }
  if (!sawVersion) {
    lineNo = 1;
    return fail("empty file: not a Branodol event log");
  }
  return result;
}

namespace {

long SystemWrite(int fd, const void* data, size_t size) {
  return static_cast<long>(::write(fd, data, size));
}

}  // namespace

EventLogWriter::EventLogWriter() : write_(SystemWrite) {}

EventLogWriter::~EventLogWriter() {
  if (fd_ >= 0) close(fd_);
}

bool EventLogWriter::Open(const std::string& path) {
  // An existing file is emptied. O_CLOEXEC keeps the descriptor out of programs started later, and
  // O_NOCTTY keeps a terminal given as path from becoming the controlling one.
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd_ < 0) {
    failed_ = true;
    error_ = std::strerror(errno);
    return false;
  }
  path_ = path;
  return WriteLine("branodol-events " + std::to_string(kEventLogVersion));
}

void EventLogWriter::OpenInMemory() {
  // Must be set before WriteLine, which chooses between memory and the descriptor by this flag.
  inMemory_ = true;
  WriteLine("branodol-events " + std::to_string(kEventLogVersion));
}

void EventLogWriter::Write(const std::string& line) {
  // Does nothing until a log is opened, nor after a failure, so the message below is printed at
  // most once.
  if ((fd_ < 0 && !inMemory_) || failed_) return;
  if (!WriteLine(line)) {
    std::fprintf(stderr, "branodol: cannot write the event log %s: %s; recording stopped\n",
                 QuotePath(path_).c_str(), error_.c_str());
  }
}

bool EventLogWriter::WriteLine(const std::string& line) {
  const std::string whole = line + '\n';
  if (inMemory_) {
    memory_ += whole;
    return true;
  }
  size_t done = 0;
  // The system may take only part of the data: if 4 of 10 bytes go out, the next round offers the
  // remaining 6. An interrupted call is simply repeated.
  while (done < whole.size()) {
    const long n = write_(fd_, whole.data() + done, whole.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      // A return of 0 sets no errno, so it is reported as a full disk rather than with a stale
      // reason.
      error_ = std::strerror(n < 0 && errno ? errno : ENOSPC);
      // A line cut short would make the whole log unreadable; without it, the log replays up to
      // here. A device (such as /dev/full) cannot be cut and has nothing to cut.
      if (done > 0 && ftruncate(fd_, static_cast<off_t>(whole_)) != 0) {
        error_ += std::string("; its last line is cut short (") + std::strerror(errno) + ")";
      }
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Advanced only once the complete line is out, so it always marks a line end to cut back to.
  whole_ += whole.size();
  return true;
}
