// ForwardingHost: a host that passes every call on to another host. The recording and the
// replaying hosts derive from it and override only the calls they change.
#pragma once

#include <cstdlib>

#include "framework/host.h"

class ForwardingHost : public IHost {
 public:
  explicit ForwardingHost(IHost& inner) : inner_(inner) {}

  bool CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) override {
    return inner_.CreateMainWindow(windowSpec, events);
  }
  void ShowMainWindow() override { inner_.ShowMainWindow(); }
  bool GetMessage(Message& out) override { return inner_.GetMessage(out); }
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override {
    return inner_.WaitMessage(out, timeoutMs);
  }
  void Wake() override { inner_.Wake(); }
  bool CanWake() const override { return inner_.CanWake(); }
  uint64_t NowMs() const override { return inner_.NowMs(); }
  bool MenuOpen() const override { return inner_.MenuOpen(); }
  void PresentView(const CBitmap& pixels, const CRect& area) override {
    inner_.PresentView(pixels, area);
  }
  CBitmap& ViewPixels() override { return inner_.ViewPixels(); }
  void Sleep(uint32_t ms) override { inner_.Sleep(ms); }
  void RunModal(IDialogModel& dialog) override { inner_.RunModal(dialog); }
  void MessageBox(const std::string& text, const std::string& caption,
                  const ModalIdle& idle) override {
    inner_.MessageBox(text, caption, idle);
  }
  bool PlayWave(const uint8_t* data, size_t size) override { return inner_.PlayWave(data, size); }
  void SetStatusText(const std::string& text) override { inner_.SetStatusText(text); }
  [[noreturn]] void ExitProcess(int status) override {
    inner_.ExitProcess(status);
    std::abort();  // a host's ExitProcess never returns
  }

 protected:
  IHost& inner_;
};
