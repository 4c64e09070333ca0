// WebHost: the host of the page in the browser. The window's client area (menu bar, view,
// status bar) is one <canvas>; dialogs and message boxes are drawn with the widgets inside it,
// centred over the view; keys, the mouse and the waits come from the page's glue
// (page_calls.h), sound goes through Web Audio. Blocking calls (Sleep, GetMessage, RunModal,
// MessageBox) give the browser its turn through Asyncify, so the game's code runs as written.
//
// A present touches only what changed: the areas the frame logged, and of those the 16-pixel
// chunks that differ from what the canvas shows (render/raster/view_copy.h), are put on the
// canvas.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/host.h"
#include "framework/widgets/menu_bar.h"
#include "framework/widgets/status_bar.h"
#include "render/raster/view_copy.h"
#include "web/web_keys.h"

struct PageEvent;

class WebHost : public IHost {
 public:
  WebHost();
  ~WebHost() override;

  // Told of every dialog as it is first shown and as it ends, for the page's state.
  std::function<void(int templateId)> onDialogShown;
  std::function<void(int templateId)> onDialogEnded;
  // An event log arrived while the game waits for input; the page starts its replay.
  std::function<void()> onLog;
  // Menu items the page leaves out of the menu bar: commands nobody in the page takes.
  std::vector<int> hiddenCommands;
  // The pauses the game asked for, in milliseconds, since the start.
  uint64_t PausedMs() const { return pausedMs_; }

  bool CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) override;
  void ShowMainWindow() override;
  bool GetMessage(Message& out) override;
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override;
  void Wake() override;
  bool CanWake() const override { return true; }
  uint64_t NowMs() const override;
  bool MenuOpen() const override { return menu_ && menu_->IsOpen(); }
  void PresentView(const CBitmap& pixels, const CRect& area) override;
  CBitmap& ViewPixels() override { return view_.Pixels(); }
  void Sleep(uint32_t ms) override;
  void RunModal(IDialogModel& dialog) override;
  void MessageBox(const std::string& text, const std::string& caption,
                  const ModalIdle& idle) override;
  bool PlayWave(const uint8_t* data, size_t size) override;
  void SetStatusText(const std::string& text) override;
  [[noreturn]] void ExitProcess(int status) override;

  // Asks the game's loop to end (the page's replay takes over): the next wait says kClosed.
  void Close() { closed_ = true; }
  bool Closed() const { return closed_; }

  // For the dialogs (web_dialog.h). The next input event, waiting up to `ms` (kWaitForever:
  // until one comes): kMessage with one, kTimeout when the time is up or a wake-up came.
  Wait NextEvent(PageEvent& out, uint32_t ms);
  // Shows `pixels` (kept by the caller until HideOverlay) over everything else, its top-left at
  // `at` in the client area; the last shown lies on top and goes first.
  void ShowOverlay(const CBitmap& pixels, CPoint at);
  void UpdateOverlay();  // the top one's pixels changed
  void HideOverlay();
  CRect ViewRect() const { return {0, viewTop_, width_, statusTop_}; }

 private:
  struct Overlay {
    const CBitmap* pixels;
    CRect at;
  };
  void Recompose(const CRect& area);
  int WaitPage(int ms, bool input);  // branodol_wait, noting when the browser had its turn
  // Gives the browser its turn when it has not had one for a while; true when input came.
  bool YieldIfLong();
  void Compose(const CRect& area);
  void Upload(const CRect& area);
  void Blit(const CBitmap& from, const CRect& fromArea, int x, int y);
  void DrawMenu();
  void DrawStatus();
  void ApplyMenu(const MenuBar::Result& result);
  void Apply(const web::KeyTranslator::Result& result);
  void Handle(const PageEvent& event);
  void UpdateLocks(int flags);  // the status bar's indicators, from a key event's flags
  IHostEvents* events_ = nullptr;
  Menu shownMenu_;  // the window's menu without the hidden commands
  std::unique_ptr<MenuBar> menu_;
  std::unique_ptr<StatusBar> status_;
  web::KeyTranslator keys_{nullptr};
  CBitmap menuPixels_, statusPixels_, dropPixels_;
  CRect dropArea_;
  ViewCopy view_;  // the view as the canvas shows it; black before the first present
  std::vector<CRect> boxes_;
  std::vector<uint32_t> rgba_;  // the client area as the canvas shows it, alpha set
  std::vector<Overlay> overlays_;
  int width_ = 0, viewTop_ = 0, viewHeight_ = 0, statusTop_ = 0, height_ = 0;
  std::deque<Message> queue_;
  std::deque<PageEvent> pending_;     // input that came during a pause
  std::set<std::string> dialogKeys_;  // keys (by code) pressed in a dialog, not yet released
  bool closed_ = false;
  bool paintPending_ = false;
  bool mapped_ = false;
  uint64_t pausedMs_ = 0;
  double lastYieldMs_ = 0;
};
