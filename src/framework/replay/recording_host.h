// RecordingHost: wraps the real host and writes every message the game is given, every repaint
// and every dialog's answer to an event log as it happens.
#pragma once

#include <cstdlib>

#include "framework/host.h"
#include "framework/replay/event_log.h"

class RecordingHost : public IHost, private IHostEvents {
 public:
  RecordingHost(IHost& inner, EventLogWriter& log) : inner_(inner), log_(log) {}

  bool CreateMainWindow(const WindowSpec& spec, IHostEvents* events) override;
  void ShowMainWindow() override { inner_.ShowMainWindow(); }
  bool GetMessage(Message& out) override;
  void PresentView(const CBitmap& view, const CRect& area) override {
    inner_.PresentView(view, area);
  }
  void Sleep(uint32_t ms) override { inner_.Sleep(ms); }
  void RunModal(IDialogModel& dialog) override;
  void MessageBox(const std::string& text, const std::string& caption) override {
    inner_.MessageBox(text, caption);
  }
  bool PlayWave(const uint8_t* data, size_t size) override { return inner_.PlayWave(data, size); }
  void SetStatusText(const std::string& text) override { inner_.SetStatusText(text); }
  [[noreturn]] void ExitProcess(int status) override {
    inner_.ExitProcess(status);
    std::abort();  // a host's ExitProcess never returns
  }

 private:
  void PaintNow() override;  // IHostEvents: the inner host's expose during a dialog

  IHost& inner_;
  EventLogWriter& log_;
  IHostEvents* events_ = nullptr;
};
