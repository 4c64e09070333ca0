// Paints an open dialog into a bitmap with our raster layer: a light grey face, raised 3-D
// buttons (the default one framed in black), sunken white edits with their caret, etched group
// frames, wrapped static texts and pictures. The window glue copies the bitmap to the screen.
#pragma once

#include "framework/widgets/dialog_font.h"
#include "framework/widgets/dialog_widgets.h"
#include "render/raster/gdi_objects.h"

namespace dlg {

inline constexpr COLORREF kFaceColor = RGB(212, 208, 200);
inline constexpr COLORREF kHighlightColor = RGB(255, 255, 255);
inline constexpr COLORREF kShadowColor = RGB(128, 128, 128);
inline constexpr COLORREF kDarkShadowColor = RGB(0, 0, 0);
inline constexpr COLORREF kWindowColor = RGB(255, 255, 255);  // inside of edits
inline constexpr COLORREF kTextColor = RGB(0, 0, 0);
inline constexpr COLORREF kSelectionColor = RGB(10, 36, 106);  // a list's selected row
inline constexpr COLORREF kSelectedTextColor = RGB(255, 255, 255);

// Draws the whole client area of `dialog` into `target`, which has the client's size. Lines
// are dialog.Scale() pixels thick; `font` is the font of that scale.
void PaintDialog(const DialogWidgets& dialog, CBitmap& target, DialogFont& font);

}  // namespace dlg
