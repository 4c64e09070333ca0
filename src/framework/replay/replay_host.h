// ReplayHost: runs the game on a recorded event log instead of the keyboard. Messages, repaints
// and dialog answers come from the log; pictures, pauses and sounds go to the inner host, so in
// the window the match plays again at the game's own pace, and on the test host it runs
// headless. When the log is used up, input comes from the inner host again (in the window the
// player takes over, dialogs included).
#pragma once

#include <string>
#include <vector>

#include "framework/replay/event_log.h"
#include "framework/replay/forwarding_host.h"

class ReplayHost : public ForwardingHost {
 public:
  // printDivergence: say on stderr why the replay stopped (the window has nowhere else to say
  // it).
  ReplayHost(IHost& inner, EventLogParse log, bool printDivergence = false)
      : ForwardingHost(inner), log_(std::move(log)), printDivergence_(printDivergence) {}

  // Set when the log and the program disagreed: a dialog opened where the log has a message or
  // another dialog, the log answers a dialog that is not open, or its button did not end the
  // dialog. The replay then stops: the message loop ends, or, inside a dialog, the process ends
  // with status 2.
  const std::string& Divergence() const { return divergence_; }
  size_t Played() const { return next_; }
  size_t Total() const { return log_.events.size(); }

  bool CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) override {
    hostEvents_ = events;
    return inner_.CreateMainWindow(windowSpec, events);
  }
  bool GetMessage(Message& out) override;
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override;
  void RunModal(IDialogModel& dialog) override;

 private:
  bool Diverge(const std::string& why);  // records why; always false

  EventLogParse log_;
  bool printDivergence_;
  IHostEvents* hostEvents_ = nullptr;
  size_t next_ = 0;
  std::string divergence_;
};
