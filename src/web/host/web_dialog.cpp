/*
 * Runs a modal dialog or message box as a loop on the canvas: paint the widgets into a client
 * bitmap, copy it into a framed one, show that as the host's overlay, then wait for one page event
 * and feed it to the widgets. Both entry points lay out their controls and share RunFrame, which
 * goes round until the model has ended. Frame holds the two bitmaps and converts canvas points to
 * client points. The host's overlay points at Frame's pixels, so it is hidden before the Frame
 * goes away.
 */
#include "web/host/web_dialog.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/widgets/dialog_font.h"
#include "framework/widgets/dialog_layout.h"
#include "framework/widgets/dialog_paint.h"
#include "framework/widgets/dialog_widgets.h"
#include "framework/widgets/menu_bar.h"
#include "framework/widgets/message_box_model.h"
#include "render/raster/cdc.h"
#include "render/raster/font_engine.h"
#include "web/host/page_calls.h"
#include "web/host/web_host.h"
#include "web/web_keys.h"

namespace {

// The frame the desktop's window manager would draw around a dialog: a border and a caption.
constexpr int kBorder = 2;
constexpr int kCaption = 20;
constexpr COLORREF kCaptionColor = RGB(10, 36, 106);
constexpr COLORREF kCaptionText = RGB(255, 255, 255);
constexpr COLORREF kFrameColor = RGB(64, 64, 64);
constexpr uint32_t kMessageBoxIdleMs = 1000;  // a message box's idle turns, with an idle set

class Frame {
 public:
  Frame(WebHost& host, const std::string& caption, CPoint client) : caption_(caption) {
    pixels_.CreateBitmap(client.x + 2 * kBorder, client.y + kCaption + 2 * kBorder, kFrameColor);
    client_.CreateBitmap(client.x, client.y, RGB(212, 208, 200));
    const CRect view = host.ViewRect();
    // A dialog larger than the view is pinned to the view's top left corner instead of starting
    // outside it.
    at_ = {view.left + std::max(0, (view.Width() - pixels_.Width()) / 2),
           view.top + std::max(0, (view.Height() - pixels_.Height()) / 2)};
    DrawCaption();
  }

  CBitmap& Client() { return client_; }
  const CBitmap& Pixels() const { return pixels_; }
  CPoint At() const { return at_; }
  // A canvas point in the client's pixels.
  CPoint ToClient(int x, int y) const {
    // With the frame at (100, 80), canvas point (110, 110) is client point (8, 8); a point in the
    // caption gets a negative y.
    return {x - at_.x - kBorder, y - at_.y - kBorder - kCaption};
  }
  bool OnCloseBox(int x, int y) const {
    const CRect box = CloseBox();
    return x - at_.x >= box.left && x - at_.x < box.right && y - at_.y >= box.top &&
           y - at_.y < box.bottom;
  }
  // Copies the painted client into the frame.
  void Settle() {
    // The overlay shows pixels_, so a fresh paint of the client is seen only after this copy.
    CDC into, from;
    into.CreateCompatibleDC(nullptr);
    from.CreateCompatibleDC(nullptr);
    into.SelectObject(&pixels_);
    from.SelectObject(&client_);
    into.BitBlt(kBorder, kBorder + kCaption, client_.Width(), client_.Height(), &from, 0, 0,
                SRCCOPY);
  }

 private:
  CRect CloseBox() const {
    // For a frame 204 wide this gives left 185, right 199, top 5 and bottom 19: 14 by 14 pixels.
    const int right = pixels_.Width() - kBorder - 3;
    return {right - 14, kBorder + 3, right, kBorder + kCaption - 3};
  }
  void DrawCaption() {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&pixels_);
    FillSolid(dc, {kBorder, kBorder, pixels_.Width() - kBorder, kBorder + kCaption}, kCaptionColor);
    const CRect box = CloseBox();
    FillSolid(dc, box, RGB(212, 208, 200));
    // The cross of the close box, one pixel wide.
    for (int i = 3; i < box.Width() - 3 && i < box.Height() - 3 + 3; ++i) {
      const int y = box.top + 2 + (i - 3) * (box.Height() - 4) / std::max(1, box.Width() - 6);
      dc.SetPixel(box.left + i, y, RGB(0, 0, 0));
      dc.SetPixel(box.right - 1 - i, y, RGB(0, 0, 0));
    }
    dc.SetTextColor(kCaptionText);
    dc.SetBkColor(kCaptionColor);
    const CPoint size = dc.GetTextExtent(caption_);
    dc.TextOut(kBorder + 4, kBorder + std::max(0, (kCaption - size.y) / 2), caption_);
  }

  std::string caption_;
  CBitmap pixels_;
  CBitmap client_;
  CPoint at_;
};

// Returns true when the dialog must be painted again.
bool HandleEvent(const PageEvent& e, const Frame& frame, dlg::DialogWidgets& widgets) {
  const bool shift = (e.flags & PageEvent::kShift) != 0;
  switch (e.type) {
    case PageEvent::kKeyDown: {
      const web::KeyEvent key{e.code,
                              e.key,
                              (e.flags & PageEvent::kCtrl) != 0,
                              shift,
                              (e.flags & PageEvent::kAlt) != 0,
                              (e.flags & PageEvent::kMeta) != 0,
                              (e.flags & PageEvent::kRepeat) != 0};
      bool changed = false;
      dlg::DialogKey dialogKey;
      // A press can reach the widgets twice, first as a dialog key and then as text; either asks
      // for a repaint.
      if (web::DialogKeyOf(key.code, dialogKey)) {
        widgets.OnKey(dialogKey, shift, key.repeat);
        changed = true;
      }
      // Typed text for the edits, as the desktop's text input gives it: never a control key's.
      if (const uint32_t ch = web::TypedChar(key); ch >= 0x20) {
        // TypedChar only decides whether the key types something; the widgets get the page's whole
        // UTF-8 string.
        widgets.OnText(key.key);
        changed = true;
      }
      return changed;
    }
    case PageEvent::kKeyUp: {
      dlg::DialogKey dialogKey;
      if (!web::DialogKeyOf(e.code, dialogKey)) return false;
      widgets.OnKeyUp(dialogKey);
      return true;
    }
    case PageEvent::kMouseDown:
      // Tested before the widgets see the press, since the box lies in the caption, outside the
      // client.
      if (frame.OnCloseBox(e.x, e.y)) {
        widgets.OnClose();
        return true;
      }
      widgets.OnMouseDown(frame.ToClient(e.x, e.y), std::max(1, static_cast<int>(e.flags)));
      return true;
    case PageEvent::kMouseMove:
      return widgets.OnMouseMove(frame.ToClient(e.x, e.y));
    case PageEvent::kMouseUp:
      widgets.OnMouseUp(frame.ToClient(e.x, e.y));
      return true;
    case PageEvent::kWheel:
      widgets.OnWheel(e.y);
      return true;
    default:
      return false;
  }
}

void RunFrame(WebHost& host, IDialogModel& model, std::vector<dlg::Widget> controls, CPoint size,
              const std::string& caption, dlg::DialogFont& font,
              const std::function<void(int)>& shownHook) {
  // A model that has already ended is never shown, so the shown hook is not called for it.
  if (model.Ended()) return;
  dlg::DialogWidgets widgets(model, std::move(controls), font, 1);
  Frame frame(host, caption, size);
  bool dirty = true;
  bool shown = false;
  bool onCanvas = false;
  while (!model.Ended()) {
    if (dirty) {
      dlg::PaintDialog(widgets, frame.Client(), font);
      frame.Settle();
      // The overlay goes on once; later paints change the same bitmap, so only its area needs
      // composing again.
      if (onCanvas) {
        host.UpdateOverlay();
      } else {
        host.ShowOverlay(frame.Pixels(), frame.At());
        onCanvas = true;
      }
      dirty = false;
      if (!shown) {
        shown = true;
        if (shownHook) shownHook(model.Template().id);
        model.OnShown();
        continue;  // it may have ended there
      }
    }
    PageEvent e{};
    // A time-out or a wake-up ends the wait without an event and still leads to OnIdle below.
    const IHost::Wait got = host.NextEvent(e, model.IdleDueMs());
    // HandleEvent stands first in the || so that the event is handled even when a repaint is
    // already due.
    if (got == IHost::Wait::kMessage) dirty = HandleEvent(e, frame, widgets) || dirty;
    if (!model.Ended()) model.OnIdle();
    // So each turn that leaves the model running is followed by a paint, whatever HandleEvent
    // returned.
    dirty = dirty || !model.Ended();  // OnIdle may have changed the texts
    if (got != IHost::Wait::kMessage) dirty = true;
  }
  if (onCanvas) host.HideOverlay();
}

}  // namespace

void RunWebDialog(WebHost& host, IDialogModel& dialog, const std::function<void(int)>& shown) {
  CFont cfont;
  dlg::CreateDialogFont(&cfont);
  dlg::DialogFont font(GetFontEngine(), cfont);
  const DialogTemplate& t = dialog.Template();
  RunFrame(host, dialog, dlg::BuildWidgets(t), dlg::ClientSize(t), t.caption, font, shown);
}

void RunWebMessageBox(WebHost& host, const std::string& text, const std::string& caption,
                      const IHost::ModalIdle& idle) {
  CFont cfont;
  dlg::CreateDialogFont(&cfont);
  dlg::DialogFont font(GetFontEngine(), cfont);
  // Without an idle function the box has nothing to do between events and waits for input with no
  // limit; with one it comes round at least about once a second.
  const std::function<uint32_t()> due = [&idle] {
    return idle ? kMessageBoxIdleMs : IHost::kWaitForever;
  };
  dlg::MessageBoxModel model(caption, idle, due);
  std::vector<dlg::Widget> controls;
  // LayoutMessageBox fills controls, so it must run before they are moved into RunFrame.
  const CPoint size = dlg::LayoutMessageBox(text, font, &controls);
  RunFrame(host, model, std::move(controls), size, caption, font, nullptr);
}
