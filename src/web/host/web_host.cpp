/*
 * Plays the main window on the page's canvas. The picture is composed in rgba_, in the canvas's
 * pixel form, from separate bitmaps for the menu, view, status bar, drop-down and overlays, and
 * the areas recomposed are sent on to the page. Page events pass through Handle, where the key
 * translator and the menu turn them into messages in queue_, and WaitMessage hands those to the
 * game one at a time. Dialogs bypass that path and read the page's events through NextEvent. Waits
 * go through WaitPage, which notes when the browser last had its turn.
 */
#include "web/host/web_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/widgets/dialog_layout.h"
#include "web/host/page_calls.h"
#include "web/host/web_dialog.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;  // the canvas's alpha over our 0x00BBGGRR pixels
constexpr uint32_t kUnpaintedView = 0;     // black, until the first present
constexpr double kMaxBusyMs = 8;           // the longest the page goes without the browser's turn

CRect Offset(const CRect& r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

web::KeyEvent KeyOf(const PageEvent& e) {
  web::KeyEvent key;
  key.code = e.code;
  key.key = e.key;
  key.ctrl = (e.flags & PageEvent::kCtrl) != 0;
  key.shift = (e.flags & PageEvent::kShift) != 0;
  key.alt = (e.flags & PageEvent::kAlt) != 0;
  key.meta = (e.flags & PageEvent::kMeta) != 0;
  key.repeat = (e.flags & PageEvent::kRepeat) != 0;
  return key;
}

}  // namespace

WebHost::WebHost() = default;
WebHost::~WebHost() = default;

// The bars are built first because their heights place the rest: a menu 20 high, a view of 400 and
// a status bar of 18 put the status bar at 420 and make the canvas 438 high. Nothing is uploaded
// until ShowMainWindow.
bool WebHost::CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) {
  events_ = events;
  CDC measurer;
  measurer.CreateCompatibleDC(nullptr);
  const TextMeasure measure = [&measurer](std::string_view text) {
    return measurer.GetTextExtent(text);
  };
  // A copy, so that hidden commands can be removed from it; hiddenCommands must therefore be
  // filled before this call.
  shownMenu_ = windowSpec.menu ? *windowSpec.menu : Menu{};
  for (MenuPopup& popup : shownMenu_) {
    std::erase_if(popup.items, [this](const MenuItem& item) {
      return std::find(hiddenCommands.begin(), hiddenCommands.end(), item.command) !=
             hiddenCommands.end();
    });
  }
  menu_ = std::make_unique<MenuBar>(shownMenu_, windowSpec.width, measure);
  status_ = std::make_unique<StatusBar>(windowSpec.width, measure);
  keys_ = web::KeyTranslator(windowSpec.accelerators);
  width_ = windowSpec.width;
  viewTop_ = menu_->Height();
  viewHeight_ = windowSpec.viewHeight;
  statusTop_ = viewTop_ + viewHeight_;
  height_ = statusTop_ + status_->Height();
  view_.Create(width_, viewHeight_);
  menuPixels_.CreateBitmap(width_, menu_->Height(), menu_colors::kBack);
  statusPixels_.CreateBitmap(width_, status_->Height(), menu_colors::kBack);
  rgba_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), kOpaque);
  DrawMenu();
  DrawStatus();
  branodol_canvas_size(width_, height_);
  return true;
}

void WebHost::ShowMainWindow() {
  mapped_ = true;
  Recompose({0, 0, width_, height_});
}

// Copies fromArea of a bitmap so that its top left corner lands at (x, y), clipped to both bitmap
// and canvas. Targets are counted from the unclipped fromArea: with left -3 and x 10, source
// column 0 lands at 13, where it would have been anyway.
void WebHost::Blit(const CBitmap& from, const CRect& fromArea, int x, int y) {
  const CRect src = fromArea.Intersect({0, 0, from.Width(), from.Height()});
  if (src.IsEmpty()) return;
  const COLORREF* bits = from.Bits();
  for (int row = src.top; row < src.bottom; ++row) {
    const int ty = y + row - fromArea.top;
    if (ty < 0 || ty >= height_) continue;
    const COLORREF* in = bits + static_cast<size_t>(row) * static_cast<size_t>(from.Width());
    uint32_t* out = rgba_.data() + static_cast<size_t>(ty) * static_cast<size_t>(width_);
    for (int col = src.left; col < src.right; ++col) {
      const int tx = x + col - fromArea.left;
      if (tx >= 0 && tx < width_) out[tx] = (in[col] & 0xFFFFFFu) | kOpaque;
    }
  }
}

// Rebuilds one area from bottom to top: the bands of menu, view and status bar, then the
// drop-down, then the overlays in the order shown. That order decides what covers what. Each
// Offset turns canvas coordinates into those of the bitmap being read.
void WebHost::Compose(const CRect& area) {
  const CRect all = area.Intersect({0, 0, width_, height_});
  if (all.IsEmpty()) return;
  const CRect menuBand = all.Intersect({0, 0, width_, viewTop_});
  if (!menuBand.IsEmpty()) Blit(menuPixels_, menuBand, menuBand.left, menuBand.top);
  const CRect viewBand = all.Intersect(ViewRect());
  if (!viewBand.IsEmpty()) {
    if (view_.Presented()) {
      Blit(view_.Pixels(), Offset(viewBand, 0, -viewTop_), viewBand.left, viewBand.top);
    } else {
      for (int y = viewBand.top; y < viewBand.bottom; ++y) {
        std::fill_n(rgba_.begin() + y * width_ + viewBand.left, viewBand.Width(),
                    kUnpaintedView | kOpaque);
      }
    }
  }
  const CRect statusBand = all.Intersect({0, statusTop_, width_, height_});
  if (!statusBand.IsEmpty()) {
    Blit(statusPixels_, Offset(statusBand, 0, -statusTop_), statusBand.left, statusBand.top);
  }
  const CRect dropBand = all.Intersect(dropArea_);
  if (!dropBand.IsEmpty()) {
    Blit(dropPixels_, Offset(dropBand, -dropArea_.left, -dropArea_.top), dropBand.left,
         dropBand.top);
  }
  for (const Overlay& o : overlays_) {
    const CRect band = all.Intersect(o.at);
    if (!band.IsEmpty()) Blit(*o.pixels, Offset(band, -o.at.left, -o.at.top), band.left, band.top);
  }
}

void WebHost::Upload(const CRect& area) {
  const CRect r = area.Intersect({0, 0, width_, height_});
  if (!mapped_ || r.IsEmpty()) return;
  branodol_canvas_put(rgba_.data(), width_, height_, r.left, r.top, r.Width(), r.Height());
}

void WebHost::Recompose(const CRect& area) {
  Compose(area);
  Upload(area);
}

void WebHost::PresentView(const CBitmap& pixels, const CRect& area) {
  if (!view_.Present(pixels, area, boxes_)) return;
  for (const CRect& box : boxes_) Recompose(Offset(box, 0, viewTop_));
}

void WebHost::DrawMenu() {
  DrawMenuPixels(*menu_, menuPixels_, dropPixels_);
}

void WebHost::DrawStatus() {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&statusPixels_);
  status_->DrawBar(dc);
}

void WebHost::ApplyMenu(const MenuBar::Result& result) {
  if (result.changed) {
    DrawMenu();
    // The view comes back where the old drop-down was; the new one goes over it.
    const CRect areas[3] = {{0, 0, width_, viewTop_}, dropArea_, menu_->DropDownRect()};
    // Set before any area is recomposed: Compose draws the drop-down wherever dropArea_ says, so
    // the old value would put it back in its old place.
    dropArea_ = areas[2];
    for (const CRect& r : areas) Recompose(r);
  }
  if (result.command) {
    queue_.push_back({Message::Kind::kCommand, static_cast<uint32_t>(*result.command)});
  }
}

void WebHost::Apply(const web::KeyTranslator::Result& result) {
  for (const Message& m : result.messages) queue_.push_back(m);
  if (result.toggleMenu) ApplyMenu(menu_->ToggleFromKeyboard());
  if (result.menuKey != 0) ApplyMenu(menu_->Key(result.menuKey));
  if (result.toggleFullscreen) branodol_toggle_fullscreen();
}

void WebHost::UpdateLocks(int flags) {
  if (!status_->SetLocks((flags & PageEvent::kCapsLock) != 0, (flags & PageEvent::kNumLock) != 0,
                         (flags & PageEvent::kScrollLock) != 0)) {
    return;
  }
  DrawStatus();
  Recompose({0, statusTop_, width_, height_});
}

void WebHost::Handle(const PageEvent& e) {
  // Only key events carry the lock bits; a mouse press uses flags for its click count.
  if (e.type == PageEvent::kKeyDown || e.type == PageEvent::kKeyUp) UpdateLocks(e.flags);
  switch (e.type) {
    case PageEvent::kKeyDown:
      Apply(keys_.KeyDown(KeyOf(e), menu_->IsOpen()));
      break;
    case PageEvent::kKeyUp:
      if (dialogKeys_.erase(e.code) == 0) Apply(keys_.KeyUp(KeyOf(e)));
      break;
    case PageEvent::kMouseDown: {
      MenuBar::Result result;
      menu_->MouseDown(e.x, e.y, result);
      ApplyMenu(result);
      break;
    }
    case PageEvent::kMouseUp:
      ApplyMenu(menu_->MouseUp(e.x, e.y));
      break;
    case PageEvent::kMouseMove:
      ApplyMenu(menu_->MouseMove(e.x, e.y));
      break;
    case PageEvent::kBlur:
      // Releases may go elsewhere while the page lacks the keyboard, so held keys are forgotten; a
      // stale dialogKeys_ entry would swallow a later release.
      keys_.Forget();
      dialogKeys_.clear();
      ApplyMenu(menu_->Close());
      break;
    case PageEvent::kLog:
      if (onLog) onLog();
      break;
    default:
      break;
  }
}

int WebHost::WaitPage(int ms, bool input) {
  const int result = branodol_wait(ms, input ? 1 : 0);
  lastYieldMs_ = branodol_now();
  return result;
}

bool WebHost::YieldIfLong() {
  // The browser delivers input only while the page waits: a game that polls without a pause
  // (a key held down, a shot's power growing) would never hear of its release.
  if (branodol_now() - lastYieldMs_ < kMaxBusyMs) return false;
  // No time is waited, but the browser gets its turn; true means input or a wake-up came, so the
  // caller does not time out at once.
  return WaitPage(0, true) != 0;
}

// Reads only the page's queue: input that Sleep kept stays in pending_ for WaitMessage. Waiting
// events are taken before the deadline is looked at, so even a zero time returns them.
IHost::Wait WebHost::NextEvent(PageEvent& out, uint32_t ms) {
  const double deadline = branodol_now() + ms;
  for (;;) {
    if (branodol_next_event(&out)) {
      // A key pressed in a dialog is the dialog's, its release too, even once it is closed:
      // the desktop's window never sees either.
      if (out.type == PageEvent::kKeyDown) dialogKeys_.insert(out.code);
      if (out.type == PageEvent::kKeyUp) dialogKeys_.erase(out.code);
      return Wait::kMessage;
    }
    int waitMs = -1;
    if (ms != kWaitForever) {
      const double left = deadline - branodol_now();
      if (left <= 0 && !YieldIfLong()) return Wait::kTimeout;
      // Rounded up, 3.2 ms left becoming 4, so that the wait does not end just short of the
      // deadline.
      waitMs = std::max(0, static_cast<int>(left) + 1);
    }
    // A wake-up counts as a time-out even with no time limit, so that the dialog loop gets round
    // to OnIdle.
    if (WaitPage(waitMs, true) == 2) return Wait::kTimeout;
  }
}

bool WebHost::GetMessage(Message& out) {
  return WaitMessage(out, kWaitForever) == Wait::kMessage;
}

IHost::Wait WebHost::WaitMessage(Message& out, uint32_t timeoutMs) {
  const double deadline = branodol_now() + timeoutMs;
  // As on every desktop, a paint waits until no other input is left.
  while (queue_.empty()) {
    if (closed_) return Wait::kClosed;
    PageEvent event{};
    // Input kept by Sleep is older than anything still in the page's queue, so it goes first.
    if (!pending_.empty()) {
      event = pending_.front();
      pending_.pop_front();
      Handle(event);
      continue;
    }
    if (branodol_next_event(&event)) {
      Handle(event);
      continue;
    }
    if (paintPending_) {
      paintPending_ = false;
      queue_.push_back({Message::Kind::kPaint});
      break;
    }
    int waitMs = -1;
    if (timeoutMs != kWaitForever) {
      const double left = deadline - branodol_now();
      if (left <= 0 && !YieldIfLong()) return Wait::kTimeout;
      waitMs = std::max(0, static_cast<int>(left) + 1);
    }
    // GetMessage waits with no limit and reads anything but a message as the end, so there a
    // wake-up only sends the loop round again.
    if (WaitPage(waitMs, true) == 2 && timeoutMs != kWaitForever) return Wait::kTimeout;
  }
  if (closed_) return Wait::kClosed;
  out = queue_.front();
  queue_.pop_front();
  // The close message itself is delivered; from the next call on the answer is kClosed, and
  // messages queued behind it are never handed out.
  if (out.kind == Message::Kind::kClose) closed_ = true;
  return Wait::kMessage;
}

void WebHost::Wake() {
  branodol_wake();
}

uint64_t WebHost::NowMs() const {
  return static_cast<uint64_t>(branodol_now());
}

void WebHost::Sleep(uint32_t ms) {
  pausedMs_ += ms;
  const double deadline = branodol_now() + ms;
  // Input is kept, not handled: keys typed now reach the game after the pause, in order.
  for (double left = ms; left > 0; left = deadline - branodol_now()) {
    // Rounding up keeps a last fraction from becoming a wait of 0: 0.4 ms left waits 1.
    WaitPage(static_cast<int>(left + 0.999), false);
    PageEvent event{};
    while (branodol_next_event(&event)) pending_.push_back(event);
  }
}

void WebHost::ShowOverlay(const CBitmap& pixels, CPoint at) {
  // Only the address of the bitmap is kept, so the caller must keep it alive and in place until
  // HideOverlay.
  overlays_.push_back({&pixels, {at.x, at.y, at.x + pixels.Width(), at.y + pixels.Height()}});
  Recompose(overlays_.back().at);
}

void WebHost::UpdateOverlay() {
  if (!overlays_.empty()) Recompose(overlays_.back().at);
}

void WebHost::HideOverlay() {
  if (overlays_.empty()) return;
  // Copied before the pop, which destroys the entry; composing the area without it brings back
  // what lay beneath.
  const CRect gone = overlays_.back().at;
  overlays_.pop_back();
  Recompose(gone);
}

void WebHost::RunModal(IDialogModel& dialog) {
  // menu_ is null until CreateMainWindow. An open drop-down is closed first, since the dialog
  // takes the input until it ends.
  ApplyMenu(menu_ ? menu_->Close() : MenuBar::Result{});
  RunWebDialog(*this, dialog, onDialogShown);
  if (onDialogEnded) onDialogEnded(dialog.Template().id);
}

void WebHost::MessageBox(const std::string& text, const std::string& caption,
                         const ModalIdle& idle) {
  ApplyMenu(menu_ ? menu_->Close() : MenuBar::Result{});
  RunWebMessageBox(*this, text, caption, idle);
}

bool WebHost::PlayWave(const uint8_t* data, size_t size) {
  return branodol_play_wave(data, static_cast<int>(size)) != 0;
}

void WebHost::SetStatusText(const std::string& text) {
  if (!status_ || !status_->SetText(text)) return;
  DrawStatus();
  Recompose({0, statusTop_, width_, height_});
}

// Must not return, so it waits for ever with the stack intact: no destructors run, and the open
// streams are flushed by hand first.
void WebHost::ExitProcess(int status) {
  std::fflush(nullptr);
  branodol_ended(status);
  // The page stays as it is: nothing of the game runs any more.
  for (;;) WaitPage(-1, false);
}
