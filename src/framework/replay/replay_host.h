// ReplayHost: runs the game on a recorded event log instead of the keyboard. Messages and
// dialog answers come from the log; pictures, pauses and sounds go to the inner host, so in the
// window the match plays again at the game's own pace, and on the test host it runs headless.
// When the log is used up, input comes from the inner host again.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/host.h"
#include "framework/replay/event_log.h"

class ReplayHost : public IHost {
 public:
  // printMismatch: say on stderr why the replay stopped (the window has nowhere else to say it).
  ReplayHost(IHost& inner, std::vector<LoggedEvent> events, bool printMismatch = false)
      : inner_(inner), events_(std::move(events)), printMismatch_(printMismatch) {}

  // Set when the log and the program disagreed (a dialog where the log has a message, or the
  // reverse); the replay then stops: the message loop ends, or, inside a dialog, the process
  // ends with status 2.
  const std::string& Mismatch() const { return mismatch_; }
  bool Finished() const { return next_ >= events_.size(); }

  bool CreateMainWindow(const WindowSpec& spec, IHostEvents* events) override {
    return inner_.CreateMainWindow(spec, events);
  }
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
  IHost& inner_;
  std::vector<LoggedEvent> events_;
  bool printMismatch_;
  size_t next_ = 0;
  std::string mismatch_;
};
