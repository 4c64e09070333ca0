// The look of the dialog controls, drawn with CDC rectangles and the dialog font.
#include "framework/widgets/dialog_paint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "framework/widgets/dialog_layout.h"
#include "render/raster/cdc.h"

namespace dlg {
namespace {

CRect Inset(const CRect& r, int by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// Solid fills and lines on a CDC. Lines are one unit thick, a unit being `scale` pixels, so a
// dialog shown larger keeps its proportions. One pen and one brush per colour, kept as long as
// the CDC that has them selected.
class Canvas {
 public:
  Canvas(CBitmap& target, int scale) : unit_(scale) {
    dc_.CreateCompatibleDC(nullptr);
    dc_.SelectObject(&target);
  }
  ~Canvas() { dc_.DeleteDC(); }

  int Unit() const { return unit_; }
  int Units(int n) const { return n * unit_; }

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
    const int u = unit_;
    Fill({r.left, r.top, r.right, r.top + u}, color);
    Fill({r.left, r.bottom - u, r.right, r.bottom}, color);
    Fill({r.left, r.top, r.left + u, r.bottom}, color);
    Fill({r.right - u, r.top, r.right, r.bottom}, color);
  }
  // The top and left edges in one colour, the bottom and right in another.
  void Bevel(const CRect& r, COLORREF topLeft, COLORREF bottomRight) {
    const int u = unit_;
    Fill({r.left, r.bottom - u, r.right, r.bottom}, bottomRight);
    Fill({r.right - u, r.top, r.right, r.bottom}, bottomRight);
    Fill({r.left, r.top, r.right - u, r.top + u}, topLeft);
    Fill({r.left, r.top, r.left + u, r.bottom - u}, topLeft);
  }
  // Dots of one unit, one unit apart.
  void DottedFrame(const CRect& r, COLORREF color) {
    if (r.IsEmpty()) return;
    const int u = unit_;
    for (int x = r.left; x < r.right; x += 2 * u) {
      Fill({x, r.top, x + u, r.top + u}, color);
      Fill({x, r.bottom - u, x + u, r.bottom}, color);
    }
    for (int y = r.top; y < r.bottom; y += 2 * u) {
      Fill({r.left, y, r.left + u, y + u}, color);
      Fill({r.right - u, y, r.right, y + u}, color);
    }
  }

 private:
  int unit_;
  std::map<COLORREF, std::unique_ptr<CPen>> pens_;
  std::map<COLORREF, std::unique_ptr<CBrush>> brushes_;
  CDC dc_;
};

void PaintButton(Canvas& canvas, CBitmap& target, DialogFont& font, const Widget& w, bool isDefault,
                 bool pressed, bool focused) {
  const int u = canvas.Unit();
  CRect r = w.rect;
  canvas.Fill(r, kFaceColor);
  if (isDefault) {
    canvas.Frame(r, kDarkShadowColor);
    r = Inset(r, u);
  }
  if (pressed) {
    canvas.Frame(r, isDefault ? kShadowColor : kDarkShadowColor);
    if (!isDefault) canvas.Frame(Inset(r, u), kShadowColor);
  } else {
    canvas.Bevel(r, kHighlightColor, kDarkShadowColor);
    canvas.Bevel(Inset(r, u), kFaceColor, kShadowColor);
  }
  const CRect inner = Inset(w.rect, canvas.Units(3));
  const int shift = pressed ? u : 0;
  const int x = w.rect.left + (w.rect.Width() - font.Width(w.text)) / 2 + shift;
  const int y = w.rect.top + (w.rect.Height() - font.LineHeight()) / 2 + shift;
  // A caption wider than the button starts at its inner left edge and is cut on the right.
  font.Draw(target, inner, std::max(x, inner.left), y, w.text, kTextColor);
  if (focused) canvas.DottedFrame(Inset(w.rect, canvas.Units(4)), kTextColor);
}

// A disabled edit has the dialog's face inside and grey text, and never a caret.
void PaintEdit(Canvas& canvas, CBitmap& target, DialogFont& font, const Widget& w, bool focused,
               bool enabled) {
  canvas.Fill(w.rect, enabled ? kWindowColor : kFaceColor);
  canvas.Bevel(w.rect, kShadowColor, kHighlightColor);
  canvas.Bevel(Inset(w.rect, canvas.Unit()), kDarkShadowColor, kFaceColor);
  const CRect area = EditTextArea(w.rect, canvas.Unit());
  const int y = area.top + (area.Height() - font.LineHeight()) / 2;
  const std::string& text = w.edit.Text();
  for (const EditControl::Glyph& g : w.edit.VisibleGlyphs(font, area.Width())) {
    font.Draw(target, area, area.left + g.x, y, std::string_view(text).substr(g.offset, g.length),
              enabled ? kTextColor : kShadowColor);
  }
  if (focused && enabled) {
    const int x = area.left + w.edit.CaretX(font);
    canvas.Fill(
        {x, std::max(y, area.top), x + canvas.Unit(), std::min(y + font.LineHeight(), area.bottom)},
        kTextColor);
  }
}

// A disc of `cells` units across at the top-left of `box`: the unit cells whose centres lie
// inside the circle, each a block of one unit, so a larger scale repeats the same disc.
void FillDisc(Canvas& canvas, const CRect& box, int cells, COLORREF color) {
  const int u = canvas.Unit();
  const double r = cells / 2.0;
  for (int row = 0; row < cells; ++row) {
    for (int col = 0; col < cells; ++col) {
      const double dx = col + 0.5 - r, dy = row + 0.5 - r;
      if (dx * dx + dy * dy > r * r) continue;
      const int x = box.left + col * u, y = box.top + row * u;
      canvas.Fill({x, y, x + u, y + u}, color);
    }
  }
}

// A check box or radio button: a sunken box or disc of 13 units at the left, centred on the
// text's line, ticked with a mark or a dot; the text to its right, framed by dots when focused.
void PaintToggle(Canvas& canvas, CBitmap& target, DialogFont& font, const Widget& w, bool pressed,
                 bool focused) {
  const int u = canvas.Unit();
  const int size = canvas.Units(13);
  // Centred in whole units, so a larger scale puts it at the same place.
  const int top = w.rect.top + canvas.Units((w.rect.Height() / u - 13) / 2);
  const CRect box{w.rect.left, top, w.rect.left + size, top + size};
  // Held down by the mouse or the space bar, the inside turns grey until it is let go.
  const COLORREF inside = pressed ? kFaceColor : kWindowColor;
  if (w.kind == ControlKind::kCheckBox) {
    canvas.Fill(box, inside);
    canvas.Bevel(box, kShadowColor, kHighlightColor);
    canvas.Bevel(Inset(box, u), kDarkShadowColor, kFaceColor);
    if (w.checked) {
      // A tick of columns three units high: down from the left, then up to the right.
      for (int i = 0; i < 7; ++i) {
        const int x = box.left + canvas.Units(3 + i);
        const int y = box.top + canvas.Units(i < 3 ? 5 + i : 9 - (i - 2));
        canvas.Fill({x, y, x + u, y + canvas.Units(3)}, kTextColor);
      }
    }
  } else {
    FillDisc(canvas, box, 13, kShadowColor);
    FillDisc(canvas, Inset(box, u), 11, inside);
    if (w.checked) FillDisc(canvas, Inset(box, canvas.Units(4)), 5, kTextColor);
  }
  const int textX = box.right + canvas.Units(4);
  const int textY = w.rect.top + (w.rect.Height() - font.LineHeight()) / 2;
  const CRect clip{textX, w.rect.top, std::max(textX, w.rect.right), w.rect.bottom};
  font.Draw(target, clip, textX, textY, w.text, kTextColor);
  if (focused) {
    const int width = std::min(font.Width(w.text), clip.Width());
    canvas.DottedFrame({textX - u, std::max(w.rect.top, textY - u), textX + width + u,
                        std::min(w.rect.bottom, textY + font.LineHeight() + u)},
                       kTextColor);
  }
}

// Raised like a button's face, without the black outer edge.
void PaintThumb(Canvas& canvas, const CRect& r) {
  canvas.Fill(r, kFaceColor);
  canvas.Bevel(r, kFaceColor, kDarkShadowColor);
  canvas.Bevel(Inset(r, canvas.Unit()), kHighlightColor, kShadowColor);
}

// A sunken white box of rows, the selected one in the selection's colours (framed by dots while
// the list has the focus), each row's columns at the list's column edges, cut at the next one.
// A bar on the right shows which part of a longer list is in view.
void PaintList(Canvas& canvas, CBitmap& target, DialogFont& font, const Widget& w, int visible,
               bool focused) {
  const int u = canvas.Unit();
  canvas.Fill(w.rect, kWindowColor);
  canvas.Bevel(w.rect, kShadowColor, kHighlightColor);
  canvas.Bevel(Inset(w.rect, u), kDarkShadowColor, kFaceColor);
  const CRect area = ListTextArea(w.rect, u);
  const ListBox& list = w.list;
  const int line = font.LineHeight();
  for (int row = list.Top(), y = area.top; row < list.Count() && row < list.Top() + visible;
       ++row, y += line) {
    const bool selected = row == list.Selection();
    const CRect band{area.left, y, area.right, std::min(y + line, area.bottom)};
    if (selected) canvas.Fill(band, kSelectionColor);
    const std::string_view text = list.Rows()[row];
    size_t start = 0;
    for (size_t column = 0;; ++column) {
      const size_t tab = text.find('\t', start);
      const auto edge = [&](size_t c) {
        return c == 0 ? 0 : c - 1 < w.tabs.size() ? w.tabs[c - 1] : area.Width();
      };
      const int x = area.left + edge(column) + 2 * u;
      const int right = std::min(area.right, area.left + edge(column + 1));
      font.Draw(target, {x, band.top, std::max(x, right - u), band.bottom}, x, y,
                text.substr(start, tab == std::string_view::npos ? tab : tab - start),
                selected ? kSelectedTextColor : kTextColor);
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (selected && focused) canvas.DottedFrame(band, kSelectedTextColor);
  }
  const CRect bar{area.right, area.top, w.rect.right - 2 * u, area.bottom};
  canvas.Fill(bar, kFaceColor);
  if (list.Count() > visible && bar.Height() > 0) {
    const int height = std::max(canvas.Units(8), bar.Height() * visible / list.Count());
    const int hidden = list.Count() - visible;
    const int top = bar.top + (bar.Height() - height) * std::min(list.Top(), hidden) / hidden;
    PaintThumb(canvas, {bar.left, top, bar.right, top + height});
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
  const int u = canvas.Unit();
  // In whole units, so the frame lies where it does in the unscaled dialog.
  const int top = w.rect.top + font.LineHeight() / u / 2 * u;
  const CRect frame{w.rect.left, top, w.rect.right, w.rect.bottom};
  canvas.Frame({frame.left + u, frame.top + u, frame.right, frame.bottom}, kHighlightColor);
  canvas.Frame({frame.left, frame.top, frame.right - u, frame.bottom - u}, kShadowColor);
  if (w.text.empty()) return;
  const int x = w.rect.left + canvas.Units(8);
  const CRect clip{x, w.rect.top, std::max(x, w.rect.right - canvas.Units(8)), w.rect.bottom};
  const int width = std::min(font.Width(w.text), clip.Width());
  canvas.Fill({x - 2 * u, top, std::min(x + width + 2 * u, w.rect.right - 2 * u), top + 2 * u},
              kFaceColor);
  font.Draw(target, clip, x, w.rect.top, w.text, kTextColor);
}

// At its own size, every pixel a unit square: a picture has no finer detail to show larger.
void PaintPicture(Canvas& canvas, CBitmap& target, const Widget& w) {
  CBitmap picture;
  if (!picture.LoadBitmap(static_cast<UINT>(w.pictureId))) return;
  const int u = canvas.Unit();
  const CRect shown = CRect{w.rect.left, w.rect.top, w.rect.left + picture.Width() * u,
                            w.rect.top + picture.Height() * u}
                          .Intersect({0, 0, target.Width(), target.Height()});
  const int left = shown.left, top = shown.top, right = shown.right, bottom = shown.bottom;
  const COLORREF* src = picture.Bits();
  COLORREF* dst = target.Bits();
  for (int y = top; y < bottom; ++y) {
    const COLORREF* row = src + static_cast<size_t>((y - w.rect.top) / u) * picture.Width();
    COLORREF* out = dst + static_cast<size_t>(y) * target.Width();
    for (int x = left; x < right; ++x) out[x] = row[(x - w.rect.left) / u];
  }
}

}  // namespace

void PaintDialog(const DialogWidgets& dialog, CBitmap& target, DialogFont& font) {
  Canvas canvas(target, dialog.Scale());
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
        PaintPicture(canvas, target, w);
        break;
      case ControlKind::kCheckBox:
      case ControlKind::kRadioButton:
        PaintToggle(canvas, target, font, w, i == dialog.PressedIndex(), focused);
        break;
      case ControlKind::kListBox:
        PaintList(canvas, target, font, w, dialog.VisibleRows(i), focused);
        break;
      case ControlKind::kGroupBox:
        break;
    }
  }
}

}  // namespace dlg
