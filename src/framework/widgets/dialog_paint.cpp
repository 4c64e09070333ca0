// The look of the dialog controls, drawn with CDC rectangles and the dialog font.
#include "framework/widgets/dialog_paint.h"

#include <algorithm>
#include <map>
#include <memory>

#include "framework/widgets/dialog_layout.h"
#include "render/raster/cdc.h"

namespace dlg {
namespace {

CRect Inset(const CRect& r, int by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// Solid fills and one-pixel lines on a CDC. One pen and one brush per colour, kept as long as
// the CDC that has them selected.
class Canvas {
 public:
  explicit Canvas(CBitmap& target) {
    dc_.CreateCompatibleDC(nullptr);
    dc_.SelectObject(&target);
  }
  ~Canvas() { dc_.DeleteDC(); }

  CDC& Dc() { return dc_; }

  void Fill(const CRect& r, COLORREF color) {
    if (r.IsEmpty()) return;
    std::unique_ptr<CPen>& pen = pens_[color];
    if (!pen) pen = std::make_unique<CPen>(PS_SOLID, 1, color);
    std::unique_ptr<CBrush>& brush = brushes_[color];
    if (!brush) brush = std::make_unique<CBrush>(color);
    dc_.SelectObject(pen.get());
    dc_.SelectObject(brush.get());
    dc_.Rectangle(r.left, r.top, r.right, r.bottom);
  }
  void Frame(const CRect& r, COLORREF color) {
    Fill({r.left, r.top, r.right, r.top + 1}, color);
    Fill({r.left, r.bottom - 1, r.right, r.bottom}, color);
    Fill({r.left, r.top, r.left + 1, r.bottom}, color);
    Fill({r.right - 1, r.top, r.right, r.bottom}, color);
  }
  // The top and left edges in one colour, the bottom and right in another.
  void Bevel(const CRect& r, COLORREF topLeft, COLORREF bottomRight) {
    Fill({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    Fill({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    Fill({r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    Fill({r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
  }
  void DottedFrame(const CRect& r, COLORREF color) {
    if (r.IsEmpty()) return;
    for (int x = r.left; x < r.right; x += 2) {
      dc_.SetPixel(x, r.top, color);
      dc_.SetPixel(x, r.bottom - 1, color);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
      dc_.SetPixel(r.left, y, color);
      dc_.SetPixel(r.right - 1, y, color);
    }
  }

 private:
  std::map<COLORREF, std::unique_ptr<CPen>> pens_;
  std::map<COLORREF, std::unique_ptr<CBrush>> brushes_;
  CDC dc_;
};

void PaintButton(Canvas& canvas, CBitmap& target, DialogFont& font, const Widget& w, bool isDefault,
                 bool pressed, bool focused) {
  CRect r = w.rect;
  canvas.Fill(r, kFaceColor);
  if (isDefault) {
    canvas.Frame(r, kDarkShadowColor);
    r = Inset(r, 1);
  }
  if (pressed) {
    canvas.Frame(r, isDefault ? kShadowColor : kDarkShadowColor);
    if (!isDefault) canvas.Frame(Inset(r, 1), kShadowColor);
  } else {
    canvas.Bevel(r, kHighlightColor, kDarkShadowColor);
    canvas.Bevel(Inset(r, 1), kFaceColor, kShadowColor);
  }
  const CRect inner = Inset(w.rect, 3);
  const int shift = pressed ? 1 : 0;
  const int x = w.rect.left + (w.rect.Width() - font.Width(w.text)) / 2 + shift;
  const int y = w.rect.top + (w.rect.Height() - font.LineHeight()) / 2 + shift;
  // A caption wider than the button starts at its inner left edge and is cut on the right.
  font.Draw(target, inner, std::max(x, inner.left), y, w.text, kTextColor);
  if (focused) canvas.DottedFrame(Inset(w.rect, 4), kTextColor);
}

// A disabled edit has the dialog's face inside and grey text, and never a caret.
void PaintEdit(Canvas& canvas, CBitmap& target, DialogFont& font, const Widget& w, bool focused,
               bool enabled) {
  canvas.Fill(w.rect, enabled ? kWindowColor : kFaceColor);
  canvas.Bevel(w.rect, kShadowColor, kHighlightColor);
  canvas.Bevel(Inset(w.rect, 1), kDarkShadowColor, kFaceColor);
  const CRect area = EditTextArea(w.rect);
  const int y = area.top + (area.Height() - font.LineHeight()) / 2;
  const std::string& text = w.edit.Text();
  for (const EditControl::Glyph& g : w.edit.VisibleGlyphs(font, area.Width())) {
    font.Draw(target, area, area.left + g.x, y, std::string_view(text).substr(g.offset, g.length),
              enabled ? kTextColor : kShadowColor);
  }
  if (focused && enabled) {
    const int x = area.left + w.edit.CaretX(font);
    canvas.Fill({x, std::max(y, area.top), x + 1, std::min(y + font.LineHeight(), area.bottom)},
                kTextColor);
  }
}

void PaintStatic(CBitmap& target, DialogFont& font, const Widget& w) {
  int y = w.rect.top;
  bool first = true;
  for (const std::string& line : WrapText(w.text, w.rect.Width(), font)) {
    // Only whole lines: the top of a cut-off line reads as a smudge. The first line shows even
    // in a rectangle lower than a line, cut at its bottom.
    if (!first && y + font.LineHeight() > w.rect.bottom) break;
    font.Draw(target, w.rect, w.rect.left, y, line, kTextColor);
    y += font.LineHeight();
    first = false;
  }
}

void PaintGroupBox(Canvas& canvas, CBitmap& target, DialogFont& font, const Widget& w) {
  // The frame runs through the middle of the caption's line, with or without a caption.
  const int top = w.rect.top + font.LineHeight() / 2;
  const CRect frame{w.rect.left, top, w.rect.right, w.rect.bottom};
  canvas.Frame({frame.left + 1, frame.top + 1, frame.right, frame.bottom}, kHighlightColor);
  canvas.Frame({frame.left, frame.top, frame.right - 1, frame.bottom - 1}, kShadowColor);
  if (w.text.empty()) return;
  const int x = w.rect.left + 8;
  const CRect clip{x, w.rect.top, std::max(x, w.rect.right - 8), w.rect.bottom};
  const int width = std::min(font.Width(w.text), clip.Width());
  canvas.Fill({x - 2, top, std::min(x + width + 2, w.rect.right - 2), top + 2}, kFaceColor);
  font.Draw(target, clip, x, w.rect.top, w.text, kTextColor);
}

void PaintPicture(Canvas& canvas, const Widget& w) {
  CBitmap picture;
  if (!picture.LoadBitmap(static_cast<UINT>(w.pictureId))) return;
  CDC source;
  source.CreateCompatibleDC(nullptr);
  source.SelectObject(&picture);
  canvas.Dc().BitBlt(w.rect.left, w.rect.top, picture.Width(), picture.Height(), &source, 0, 0,
                     SRCCOPY);
  source.DeleteDC();
}

}  // namespace

void PaintDialog(const DialogWidgets& dialog, CBitmap& target, DialogFont& font) {
  Canvas canvas(target);
  canvas.Fill({0, 0, target.Width(), target.Height()}, kFaceColor);
  const std::vector<Widget>& widgets = dialog.Widgets();
  // Frames first: they lie behind the controls they surround.
  for (const Widget& w : widgets) {
    if (w.kind == ControlKind::kGroupBox) PaintGroupBox(canvas, target, font, w);
  }
  const int defaultIndex = dialog.DefaultIndex();
  for (int i = 0; i < static_cast<int>(widgets.size()); ++i) {
    const Widget& w = widgets[i];
    const bool focused = i == dialog.Focus();
    switch (w.kind) {
      case ControlKind::kPushButton:
        PaintButton(canvas, target, font, w, i == defaultIndex, i == dialog.PressedIndex(),
                    focused);
        break;
      case ControlKind::kEdit:
        PaintEdit(canvas, target, font, w, focused, dialog.IsEnabled(i));
        break;
      case ControlKind::kStatic:
        PaintStatic(target, font, w);
        break;
      case ControlKind::kPicture:
        PaintPicture(canvas, w);
        break;
      case ControlKind::kGroupBox:
        break;
    }
  }
}

}  // namespace dlg
