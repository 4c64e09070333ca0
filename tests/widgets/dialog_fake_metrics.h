// Made-up glyph widths for the dialog tests: the layout logic is checked without a font.
// ASCII is 5 pixels wide, other two- and three-byte code points 7, four-byte ones (emoji) 12.
#pragma once

#include <string_view>

#include "framework/sdl/dialog_utf8.h"
#include "framework/widgets/dialog_text.h"

class FakeMetrics : public dlg::ITextMetrics {
 public:
  int Width(std::string_view utf8) override {
    int width = 0;
    for (size_t pos = 0; pos < utf8.size();) {
      char32_t cp = 0;
      const size_t length = dlg::DecodeUtf8(utf8, pos, &cp);
      width += length == 4 ? 12 : (cp < 0x80 ? 5 : 7);
      pos += length;
    }
    return width;
  }
  int LineHeight() const override { return 13; }
};
