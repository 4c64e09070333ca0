// The event log of a match: every message that reached the game's handlers and every dialog's
// answer, in the order they happened. The game is deterministic in this input (all state
// changes happen inside one message's handler, and messages typed during an animation are
// handled afterwards in order), so the log fully decides a match, whatever the timing.
//
// Format, UTF-8 text, one event a line, fields separated by spaces:
//   branodol-events 1                      first line: the format and its version
//   key-down 32 | char 100 | key-up 32     a key message with its code
//   command 57600                          a menu command or accelerator
//   paint                                  a repaint of the view (it draws into the back buffer
//                                          once a match is over, so it is input too)
//   close                                  the close box
//   dialog 208 1 1006="Вася" 1008="" 1020=1
//                                          a dialog's template, the button that ended it,
//                                          the texts of its edits, quoted (inside the quotes
//                                          a backslash escapes a quote, a backslash, n
//                                          (newline), t (tab) or xHH (any byte)), and its
//                                          check boxes and radio buttons, 1 ticked, 0 not;
//                                          one not named is unticked
//   seed 12345                             the seed the computer player decided with; a
//                                          replay reads it and never consults the computer
// A paint that happened while a dialog was open stands before that dialog's line. Blank lines
// and lines starting with # are ignored.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app_resources.h"
#include "framework/message.h"

inline constexpr int kEventLogVersion = 1;

struct DialogAnswer {
  int templateId = 0;
  int button = 0;
  std::map<int, std::string> texts;  // edit id -> text
  std::map<int, bool> checks = {};   // check box or radio button id -> ticked
};

// One event of a log in a few bytes: a log may hold millions of them (a line can be as short
// as "paint"), while dialog answers, which are heavy, are few and kept apart.
struct LoggedEvent {
  int line = 0;       // where it stands in the file, for messages about it
  uint32_t code = 0;  // the message's code; for a dialog, its answer's index in `dialogs`
  uint8_t kind = 0;   // the Message::Kind, when not a dialog
  bool isDialog = false;

  Message message() const { return Message{static_cast<Message::Kind>(kind), code}; }
};
static_assert(sizeof(LoggedEvent) <= 12, "a 64 MB log of paints must fit in a few hundred MB");

struct EventLogParse {
  std::vector<LoggedEvent> events;
  std::vector<DialogAnswer> dialogs;  // the answers of the dialog events, in order
  std::string error;                  // empty when the whole file is valid; else "line N: ..."
  std::optional<uint64_t> seed;       // the last seed line, if any

  const DialogAnswer& Dialog(const LoggedEvent& e) const { return dialogs[e.code]; }
};

// Parses a whole log. Any bad line refuses the whole file, so nothing is half-applied. A dialog
// line must name one of the application's dialogs, one of its buttons (or OK, Cancel) and only
// its edits.
EventLogParse ParseEventLog(std::string_view text, const IAppResources& resources);

// One line for an event, without the newline.
std::string FormatMessage(const Message& message);
std::string FormatDialog(const DialogAnswer& answer);
std::string FormatSeed(uint64_t seed);
// A text in double quotes with the log's escapes; any bytes survive the round trip.
std::string QuoteText(std::string_view text);
// The text of a QuoteText'ed `quoted`, the whole of it; false when it is not one.
bool UnquoteText(std::string_view quoted, std::string& out);
// A piece of untrusted text for a message: at most `maxChars` characters, escaped as inside
// QuoteText (without the quotes), bytes that are not UTF-8 as \xHH, "..." where it was cut.
std::string ExcerptText(std::string_view text, size_t maxChars = 80);
// A path the user gave, for a message: whole, in double quotes, escaped as in ExcerptText. The
// user needs all of it to find the file, and it is theirs, so it is never cut.
std::string QuotePath(std::string_view path);

// Appends events to a file, each line handed to the system at once, so a crash loses nothing
// already played. Only whole lines stay in the file: when a write fails (a full disk), the
// file is cut back to the end of the last whole line and recording stops, so the log still
// replays up to there instead of being refused for a broken last line.
class EventLogWriter {
 public:
  // The system call that writes; a test gives one that fails as a full disk would.
  using WriteCall = long (*)(int fd, const void* data, size_t size);

  EventLogWriter();
  explicit EventLogWriter(WriteCall write) : write_(write) {}
  ~EventLogWriter();
  EventLogWriter(const EventLogWriter&) = delete;
  EventLogWriter& operator=(const EventLogWriter&) = delete;

  // Writes the version line; false if it cannot, with the reason in Error().
  bool Open(const std::string& path);
  // Keeps the log in memory instead (the page has no files): Memory() holds what was written.
  void OpenInMemory();
  const std::string& Memory() const { return memory_; }
  // The first failed write is reported on stderr; the match goes on either way.
  void Write(const std::string& line);
  bool Failed() const { return failed_; }
  const std::string& Error() const { return error_; }  // strerror of the failure

 private:
  bool WriteLine(const std::string& line);

  WriteCall write_;
  int fd_ = -1;
  std::string path_;
  uint64_t whole_ = 0;  // bytes of whole lines in the file
  bool inMemory_ = false;
  std::string memory_;
  bool failed_ = false;
  std::string error_;
};
