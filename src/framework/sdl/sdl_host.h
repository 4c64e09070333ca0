// SdlHost: the real host. One SDL window holds the menu bar, the view and the status bar;
// dialogs and message boxes are separate top-level windows; sound goes through SDL audio.
// SDL types stay inside src/framework/sdl.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/host.h"
#include "framework/sdl/gamepad_keys.h"
#include "render/raster/colorref.h"

struct SdlHostOptions {
  bool sound = true;        // false: no playback and no sound message box (--nosound)
  int scale = 1;            // the window shows every pixel as scale x scale (--scale), if it fits
  bool fullscreen = false;  // start in full screen (--fullscreen); F11 and Alt+Enter toggle it
};

class SdlHost : public IHost {
 public:
  explicit SdlHost(SdlHostOptions options = {});
  ~SdlHost() override;

  // Initialises SDL video, audio and fonts. On failure prints a clear message to stderr and
  // returns false.
  bool Init();
  // Told the new state at each switch between full screen and the window.
  void OnFullscreen(std::function<void(bool fullscreen)> tell);
  // Who may move now, for the gamepads (gamepad_keys.h); unset, either side may.
  void SetGamepadTurn(std::function<PadTurn()> turn);

  bool CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) override;
  void ShowMainWindow() override;
  bool GetMessage(Message& out) override;
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override;
  void Wake() override;  // an SDL user event of the host's own, one at a time in the queue
  bool CanWake() const override { return true; }
  uint64_t NowMs() const override;
  bool MenuOpen() const override;
  void PresentView(const CBitmap& pixels, const CRect& area) override;
  CBitmap& ViewPixels() override;
  void Sleep(uint32_t ms) override;
  void RunModal(IDialogModel& dialog) override;
  void MessageBox(const std::string& text, const std::string& caption,
                  const ModalIdle& idle) override;
  bool PlayWave(const uint8_t* data, size_t size) override;
  void SetStatusText(const std::string& text) override;
  [[noreturn]] void ExitProcess(int status) override;

  // The rectangles of the window, in its pixels, that the last upload to it sent (for the
  // benchmarks, whose floor uploads the same).
  std::vector<CRect> LastUpload() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
