// RecordingHost: wraps the real host and writes every message the game is given, every repaint
// and every dialog's answer to an event log as it happens. When the log cannot be written (a
// full disk), the game goes on: the player is told once in a message box, and the program ends
// with status 1 instead of 0, since the match it meant to keep is not all there.
#pragma once

#include "framework/replay/event_log.h"
#include "framework/replay/forwarding_host.h"

class RecordingHost : public ForwardingHost, private IHostEvents {
 public:
  RecordingHost(IHost& inner, EventLogWriter& log) : ForwardingHost(inner), log_(log) {}

  bool CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) override;
  bool GetMessage(Message& out) override;
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override;
  void RunModal(IDialogModel& dialog) override;
  [[noreturn]] void ExitProcess(int status) override;
  // The status the program ends with: `status`, or 1 for a 0 when the log is incomplete.
  int EndStatus(int status) const { return status == 0 && log_.Failed() ? 1 : status; }

 private:
  void PaintNow() override;  // IHostEvents: the inner host's expose during a dialog

  void TellOfFailure();

  EventLogWriter& log_;
  IHostEvents* events_ = nullptr;
  bool told_ = false;
};
