// MatchRecorder: keeps every match played in the window, each in a file of its own in the
// match folder, as the ordinary event log. A match is kept once a key is played in it: one
// begun and left untouched (the names dialog, then Ctrl+N or the close box) leaves no file, so
// the newest file stays the last match really played. A file holds what a replay needs to
// reach the same match from a fresh start: the session's opening (the title's paints and menu
// answers up to the first names dialog), then the names dialog that began this match and
// everything the game was given until the match is left (Ctrl+N, the end of the program).
// Neither the Ctrl+N that leaves it nor the close box is written, so a replay of the file ends
// on the match's last picture and hands over to the player. A folder or disk that refuses the
// file never stops the match: keeping stops for the rest of the session, stderr says why at
// once, and the player is told once in a message box when the match is over (the statistics
// screen, or Ctrl+N).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/replay/event_log.h"
#include "framework/replay/forwarding_host.h"
#include "game/match_probe.h"
#include "history/match_folder.h"

namespace history {

class MatchRecorder : public ForwardingHost, private IHostEvents {
 public:
  // `opening`: lines the session's log starts with (the computer's seed). `write` replaces
  // the system call that writes, for a test of a full disk.
  MatchRecorder(IHost& inner, const IMatchProbe& probe, MatchFolder folder,
                std::vector<std::string> opening = {}, EventLogWriter::WriteCall write = nullptr);
  ~MatchRecorder() override;

  bool CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) override;
  bool GetMessage(Message& out) override;
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override;
  void RunModal(IDialogModel& dialog) override;
  [[noreturn]] void ExitProcess(int status) override;

  const std::string& CurrentPath() const { return path_; }  // the match being kept, or empty
  bool Failed() const { return failed_; }

 private:
  void PaintNow() override;  // IHostEvents: the inner host's expose during a dialog

  // `key`: the line is a key's, which makes a match begun worth keeping.
  void Write(const std::string& line, bool key = false);
  void Take(const Message& m);  // a message the game is given: written, or it ends the match
  void Start();                 // opens the file of the match begun, with what it held back
  void Watch();  // between two messages: turns, the match's end, telling of a failure
  void EndMatch();
  void Fail(const std::string& why);
  void Tell();

  const IMatchProbe& probe_;
  MatchFolder folder_;
  EventLogWriter::WriteCall write_;
  IHostEvents* events_ = nullptr;
  std::vector<std::string> opening_;
  bool openingDone_ = false;
  bool begun_ = false;             // a match was begun and has no file yet
  std::vector<std::string> held_;  // its lines until then, its names dialog's answer first
  std::unique_ptr<EventLogWriter> log_;
  std::string path_;
  long turns_ = 0;
  bool leftToMove_ = true;
  uint64_t startMs_ = 0;
  uint64_t endMs_ = 0;
  std::string winner_;  // once the statistics screen shows
  bool failed_ = false;
  bool told_ = false;
};

}  // namespace history
