#include "framework/replay/event_log.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace {

struct Keyword {
  const char* name;
  Message::Kind kind;
};
constexpr Keyword kKeywords[] = {
    {"key-down", Message::Kind::kKeyDown},
    {"char", Message::Kind::kChar},
    {"key-up", Message::Kind::kKeyUp},
    {"command", Message::Kind::kCommand},
};

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          static const char* hex = "0123456789abcdef";
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// A cursor over one line; every reader returns false on malformed input.
class LineReader {
 public:
  explicit LineReader(std::string_view s) : s_(s) {}

  bool AtEnd() {
    SkipSpaces();
    return pos_ >= s_.size();
  }
  bool Word(std::string_view& out) {
    SkipSpaces();
    size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] != ' ' && s_[pos_] != '=') ++pos_;
    out = s_.substr(start, pos_ - start);
    return !out.empty();
  }
  bool Number(long long& out) {
    std::string_view w;
    if (!Word(w)) return false;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && p == w.data() + w.size();
  }
  bool Expect(char c) {
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool Quoted(std::string& out) {
    if (!Expect('"')) return false;
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) return false;
      char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'x': {
          if (pos_ + 2 > s_.size()) return false;
          int value = 0;
          auto [p, ec] = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 2, value, 16);
          if (ec != std::errc() || p != s_.data() + pos_ + 2) return false;
          out += static_cast<char>(value);
          pos_ += 2;
          break;
        }
        default: return false;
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

bool InRange(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }

}  // namespace

std::string FormatMessage(const Message& message) {
  if (message.kind == Message::Kind::kClose) return "close";
  for (const Keyword& k : kKeywords) {
    if (k.kind == message.kind) return std::string(k.name) + " " + std::to_string(message.code);
  }
  return "# paint";
}

std::string FormatDialog(const DialogAnswer& answer) {
  std::string line = "dialog " + std::to_string(answer.templateId) + " " +
                     std::to_string(answer.button);
  for (const auto& [id, text] : answer.texts) line += " " + std::to_string(id) + "=" + Quote(text);
  return line;
}

EventLogParse ParseEventLog(std::string_view text) {
  EventLogParse result;
  int lineNo = 0;
  bool sawVersion = false;
  auto fail = [&](const std::string& why) {
    result.events.clear();
    result.error = "line " + std::to_string(lineNo) + ": " + why;
    return result;
  };
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') {
      if (end == text.size()) break;
      continue;
    }
    LineReader r(line);
    std::string_view word;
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
    if (word == "close") {
      if (!r.AtEnd()) return fail("unexpected text after \"close\"");
      event.message = Message{Message::Kind::kClose};
    } else if (word == "dialog") {
      long long id = 0, button = 0;
      if (!r.Number(id) || !InRange(id, 1, 65535) || !r.Number(button) ||
          !InRange(button, 0, 65535)) {
        return fail("a dialog needs its template number and the button that ended it");
      }
      event.isDialog = true;
      event.dialog.templateId = static_cast<int>(id);
      event.dialog.button = static_cast<int>(button);
      while (!r.AtEnd()) {
        long long edit = 0;
        std::string value;
        if (!r.Number(edit) || !InRange(edit, 0, 65535) || !r.Expect('=') || !r.Quoted(value)) {
          return fail("a dialog's edit text must read ID=\"text\"");
        }
        event.dialog.texts[static_cast<int>(edit)] = value;
      }
    } else {
      const Keyword* keyword = nullptr;
      for (const Keyword& k : kKeywords) {
        if (word == k.name) keyword = &k;
      }
      if (!keyword) return fail("unknown event \"" + std::string(word) + "\"");
      long long code = 0;
      if (!r.Number(code) || !InRange(code, 0, 0x10FFFF) || !r.AtEnd()) {
        return fail("\"" + std::string(word) + "\" needs one code between 0 and 1114111");
      }
      event.message = Message{keyword->kind, static_cast<uint32_t>(code)};
    }
    result.events.push_back(std::move(event));
    if (end == text.size()) break;
  }
  if (!sawVersion) {
    lineNo = 1;
    return fail("empty file: not a Branodol event log");
  }
  return result;
}

EventLogWriter::~EventLogWriter() {
  if (file_) std::fclose(file_);
}

bool EventLogWriter::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) return false;
  Write("branodol-events " + std::to_string(kEventLogVersion));
  return true;
}

void EventLogWriter::Write(const std::string& line) {
  if (!file_) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}
