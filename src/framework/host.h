// IHost: what the framework needs from the machine it runs on. Two hosts exist: the SDL host
// (a real window, sound and dialogs) and the test host (no window, a virtual clock, scripted
// dialogs, everything recorded). The game never sees a host; it talks to the framework classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/dialog_template.h"
#include "framework/menu.h"
#include "framework/message.h"
#include "render/raster/picture_source.h"

class CBitmap;
struct CRect;

// The main window as the frame asks for it.
struct WindowSpec {
  std::string caption;  // UTF-8; never changes
  int x = 0, y = 0;
  int width = 1010;            // view width
  int viewHeight = 639;        // view height; menu and status bars come on top of it
  const Menu* menu = nullptr;  // none: no menu bar
  const AcceleratorTable* accelerators = nullptr;  // none: no accelerators
  PictureView icon;                                // empty: the host's default icon
};

// A modal dialog as the host sees it: the template, the texts of its edits, and a callback for
// buttons. The host runs it until Ended() is true.
class IDialogModel {
 public:
  virtual ~IDialogModel() = default;
  virtual const DialogTemplate& Template() const = 0;
  virtual std::string GetItemText(int id) const = 0;
  virtual void SetItemText(int id, const std::string& text) = 0;
  // Whether check box or radio button `id` is ticked. A dialog without them need not care.
  virtual bool GetItemCheck(int id) const {
    (void)id;
    return false;
  }
  virtual void SetItemCheck(int id, bool checked) { (void)id, (void)checked; }
  // The selected row of list `id` (its rows are its text, '\n' between them); -1 for none.
  virtual int GetItemSelection(int id) const {
    (void)id;
    return -1;
  }
  virtual void SetItemSelection(int id, int row) { (void)id, (void)row; }
  // A button was pressed (IDOK for Enter on the default button, IDCANCEL for Escape and the
  // close box). The dialog may end itself through EndDialog.
  virtual void OnCommand(int id) = 0;
  virtual bool Ended() const = 0;
  // While the dialog is open the host calls this after every input it takes (a button that did
  // not end it, a key), after a wake-up (IHost::Wake) and once IdleDueMs has passed: an input
  // source that is not the person at the keyboard (a network peer) may then end the dialog or
  // change its texts. A dialog at rest costs nothing: no call comes unless one of those does.
  virtual void OnIdle() {}
  // A host with a screen has just shown the dialog for the first time (its first present done),
  // for those who time the way to it. The dialog may end itself here.
  virtual void OnShown() {}
  // How long from now the model needs OnIdle even if nothing comes; IHost::kWaitForever (the
  // default) for never.
  virtual uint32_t IdleDueMs() const { return UINT32_MAX; }
  // The test host's step of virtual time between two calls of OnIdle while a dialog idles.
  static constexpr uint32_t kDialogIdleMs = 50;
  // The control the focus starts on, 0 for the first edit (the first tab stop without one).
  virtual int InitialFocus() const { return 0; }
  // A control the user cannot change (drawn greyed, skipped by the focus). All are enabled
  // unless the model says otherwise.
  virtual bool IsItemEnabled(int id) const {
    (void)id;
    return true;
  }
};

// Callbacks from the host into the framework.
class IHostEvents {
 public:
  virtual ~IHostEvents() = default;
  // The view must be repainted now (expose during a modal dialog or a pause).
  virtual void PaintNow() = 0;
};

class IHost {
 public:
  virtual ~IHost() = default;

  virtual bool CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) = 0;
  virtual void ShowMainWindow() = 0;
  // Waits for the next message. False when the message loop must end (window closed).
  virtual bool GetMessage(Message& out) = 0;
  // Like GetMessage, but gives up after `timeoutMs`. Lets an input source that is not the
  // keyboard (a computer player, a network peer) act on time while people can still use the
  // menu and the close box.
  // kWaitForever waits as GetMessage does.
  enum class Wait { kMessage, kTimeout, kClosed };
  static constexpr uint32_t kWaitForever = UINT32_MAX;
  // A wake-up (Wake) ends a wait with a time-out as kTimeout, before the time is up; it does not
  // end a wait for ever.
  virtual Wait WaitMessage(Message& out, uint32_t timeoutMs) = 0;
  // Safe from any thread: ends the wait in progress (or the next one) of WaitMessage with a
  // time-out and calls an open dialog's OnIdle, so that a network's packet is taken as it
  // comes instead of on a timer. Several before the wait ends count as one.
  virtual void Wake() {}
  // Whether Wake does so. A host that cannot (the test host, whose waits take no time at all)
  // leaves those who wait on it and on something else to look at both in turn.
  virtual bool CanWake() const { return false; }
  // The host's clock in milliseconds: real time in a window, the virtual clock in tests.
  virtual uint64_t NowMs() const = 0;
  // Whether a drop-down menu of the main window is open. It takes every key meanwhile, so an
  // input source that is not the keyboard waits too, as a person would.
  virtual bool MenuOpen() const { return false; }
  // Shows `area` of `pixels` in the view at once, pixel (x, y) at the view's (x, y); the area is
  // clipped to both. The host keeps what it shows (an expose shows it again, a closing menu
  // uncovers it), so `pixels` may change or go away as soon as this returns.
  virtual void PresentView(const CBitmap& pixels, const CRect& area) = 0;
  // What the view shows, as large as the view, white until something is presented: the window's
  // drawing context draws into it, then presents it.
  virtual CBitmap& ViewPixels() = 0;
  // Blocks the game for `ms` milliseconds; input arriving meanwhile is queued, not handled.
  virtual void Sleep(uint32_t ms) = 0;
  // Runs a modal dialog owned by the main window; returns when the model has ended.
  virtual void RunModal(IDialogModel& dialog) = 0;
  // A modal message box with one OK button. While it is open the host calls `idle` (if set) as
  // it calls a dialog's OnIdle, so that a layer above it (a network peer's session) is served
  // while the player reads; a layer that forwards the box adds its own to the caller's.
  using ModalIdle = std::function<void()>;
  virtual void MessageBox(const std::string& text, const std::string& caption,
                          const ModalIdle& idle) = 0;
  // Plays a wave image from memory asynchronously, cutting off any sound still playing.
  // False when it cannot be played.
  virtual bool PlayWave(const uint8_t* data, size_t size) = 0;
  // The status bar's message pane.
  virtual void SetStatusText(const std::string& text) = 0;
  // Ends the process at once with this status, skipping the orderly shutdown.
  [[noreturn]] virtual void ExitProcess(int status) = 0;
};

// The host the framework runs on. Set once at start-up (or by a test fixture).
IHost& Host();
void SetHost(IHost* host);
