// RecordingHost: wraps the real host and writes every message the game is given, every repaint
// and every dialog's answer to an event log as it happens.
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

 private:
  void PaintNow() override;  // IHostEvents: the inner host's expose during a dialog

  EventLogWriter& log_;
  IHostEvents* events_ = nullptr;
};
