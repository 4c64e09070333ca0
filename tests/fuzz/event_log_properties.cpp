// The event-log parser's properties, on any input.
#include "event_log_properties.h"

#include <charconv>

#include "app/game_resources.h"
#include "framework/replay/event_log.h"

namespace {

// A refusal quotes at most about 80 characters, each escaped to at most four bytes.
constexpr size_t kMaxErrorBytes = 512;

// The number of lines as the parser counts them; an empty file has its first line.
size_t LineCount(std::string_view text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  // A tail without a newline counts as a line of its own: "a\nb" gives 2, "a\n" gives 1, and ""
  // gives 0, which is raised to 1 below.
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines == 0 ? 1 : lines;
}

// Each event comes with the parse it belongs to, as a dialog's answer is reached by way of that
// parse. Line numbers are left out of the comparison: blank lines and notes are not written back,
// so the numbers may differ.
bool SameEvent(const EventLogParse& pa, const LoggedEvent& a, const EventLogParse& pb,
               const LoggedEvent& b) {
  if (a.isDialog != b.isDialog) return false;
  if (a.isDialog) {
    const DialogAnswer& da = pa.Dialog(a);
    const DialogAnswer& db = pb.Dialog(b);
    return da.templateId == db.templateId && da.button == db.button && da.texts == db.texts;
  }
  return a.message().kind == b.message().kind && a.message().code == b.message().code;
}

std::string CheckRefusal(std::string_view text, const EventLogParse& parsed) {
  if (!parsed.events.empty()) return "a refused file kept events";
  if (parsed.error.size() > kMaxErrorBytes) return "the refusal is too long";
  const std::string_view e = parsed.error;
  if (e.rfind("line ", 0) != 0) return "the refusal names no line: " + parsed.error;
  size_t line = 0;
  const auto [end, ec] = std::from_chars(e.data() + 5, e.data() + e.size(), line);
  if (ec != std::errc() || e.substr(size_t(end - e.data())).rfind(": ", 0) != 0) {
    return "the refusal names no line: " + parsed.error;
  }
  if (line < 1 || line > LineCount(text)) return "the refusal names a line the file lacks";
  return {};
}

std::string CheckAccepted(std::string_view text, const EventLogParse& parsed) {
  // Starting at 0 makes the first event's line at least 1, and the strict comparison stops two
  // events from sharing a line.
  int last = 0;
  for (const LoggedEvent& event : parsed.events) {
    if (event.line <= last || size_t(event.line) > LineCount(text)) {
      return "event lines are not the file's lines in order";
    }
    last = event.line;
  }
  std::string written = "branodol-events " + std::to_string(kEventLogVersion) + "\n";
  for (const LoggedEvent& event : parsed.events) {
    written +=
        (event.isDialog ? FormatDialog(parsed.Dialog(event)) : FormatMessage(event.message())) +
        "\n";
  }
  const EventLogParse again = ParseEventLog(written, GameResources());
  if (!again.error.empty()) return "the written-back file is refused: " + again.error;
  // Equal sizes must be settled first, because the loop below uses one index for both lists.
  if (again.events.size() != parsed.events.size()) return "the written-back file lost events";
  for (size_t i = 0; i < again.events.size(); ++i) {
    if (!SameEvent(again, again.events[i], parsed, parsed.events[i])) {
      return "event " + std::to_string(i + 1) + " changed when written back";
    }
  }
  return {};
}

}  // namespace

std::string CheckEventLogProperties(std::string_view text) {
  const EventLogParse parsed = ParseEventLog(text, GameResources());
  return parsed.error.empty() ? CheckAccepted(text, parsed) : CheckRefusal(text, parsed);
}
