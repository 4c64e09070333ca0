// Layout of the dialogs in pixels: dialog units to pixels (base units 6 x 13, the cell of the
// 8-point dialog font), the controls of a template, the message box, and the inner areas of
// controls that both the painter and the mouse handling use. A dialog shown `scale` times larger
// (--scale) has every length multiplied: its rectangles are exactly `scale` times those of
// scale 1, and its font is `scale` times as high, so the texts are drawn, not stretched.
#pragma once

#include <string_view>
#include <vector>

#include "framework/dialog_template.h"
#include "framework/widgets/dialog_text.h"
#include "framework/widgets/dialog_widgets.h"
#include "render/raster/colorref.h"

namespace dlg {

inline constexpr int kBaseUnitX = 6;
inline constexpr int kBaseUnitY = 13;
inline constexpr int kFontHeight = 13;  // cell height of the dialog font, pixels

constexpr int DluToPixelsX(int x) {
  return x * kBaseUnitX / 4;
}
constexpr int DluToPixelsY(int y) {
  return y * kBaseUnitY / 8;
}
inline constexpr int kMaxScale = 4;  // larger scales are taken as this one

// `scale` kept to 1..kMaxScale.
int ClampScale(int scale);

// The rectangle (x, y, cx, cy) in dialog units; each edge is converted on its own, so controls
// that touch in dialog units touch in pixels.
CRect DluRect(int x, int y, int cx, int cy, int scale = 1);

// The size of the client area of a template, pixels.
CPoint ClientSize(const DialogTemplate& dialogTemplate, int scale = 1);

// The template's controls, in template order.
std::vector<Widget> BuildWidgets(const DialogTemplate& dialogTemplate, int scale = 1);

// The message box: one static text (wrapped, '\n' breaks lines) and the default OK button
// below it, centred. `metrics` is the font of that scale. Returns the client size.
CPoint LayoutMessageBox(std::string_view text, ITextMetrics& metrics, std::vector<Widget>* out,
                        int scale = 1);

// Where an edit draws its text: inside the sunken border with a small margin.
CRect EditTextArea(const CRect& editRect, int scale = 1);
// Where a list draws its rows: inside the sunken border, left of the scroll bar's place.
CRect ListTextArea(const CRect& listRect, int scale = 1);
inline constexpr int kScrollBarWidth = 16;  // a list's scroll bar, pixels at scale 1

}  // namespace dlg
