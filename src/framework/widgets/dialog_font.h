// DialogFont: the dialog font on our font engine, as text metrics for layout and as a painter
// of glyphs into a bitmap inside a clip rectangle. Glyphs are drawn without a background box,
// so a caption sits on whatever face colour is under it.
#pragma once

#include <string_view>
#include <unordered_map>

#include "framework/widgets/dialog_text.h"
#include "render/raster/font_engine.h"
#include "render/raster/gdi_objects.h"

namespace dlg {

class DialogFont : public ITextMetrics {
 public:
  // `engine` may be null: then nothing is measured or drawn.
  DialogFont(IFontEngine* engine, const CFont& font);

  int Width(std::string_view utf8) override;
  int LineHeight() const override { return request_.height; }

  // Draws one line of text with its top-left at (x, y), only the pixels inside `clip` (and the
  // bitmap). Returns the advance width.
  int Draw(CBitmap& target, const CRect& clip, int x, int y, std::string_view utf8, COLORREF color);

 private:
  const TextMask& Single(std::string_view codePoint);  // cached mask of one code point
  static void Blit(const TextMask& mask, CBitmap& target, const CRect& clip, int x, int y,
                   COLORREF color);

  IFontEngine* engine_;
  FontRequest request_;
  std::unordered_map<std::string, TextMask> glyphs_;  // keyed by the code point's UTF-8
};

// The dialog font: "MS Sans Serif" (the engine finds a matching sans-serif) at a 13-pixel cell,
// normal weight; `scale` times as high for a dialog shown that much larger.
void CreateDialogFont(CFont* font, int scale = 1);

// What the dialogs ask the engine for with `font`: at the larger scales light hinting, since
// mono hinting there rounds one letter's stems a pixel wider than the next one's.
FontRequest DialogFontRequest(const CFont& font);

}  // namespace dlg
