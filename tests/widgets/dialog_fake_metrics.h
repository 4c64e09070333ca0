// Made-up glyph widths for the dialog tests: the layout logic is checked without a font.
// ASCII is 5 pixels wide, other two- and three-byte code points 7, four-byte ones (emoji) 12;
// lines are 13 pixels apart. A scaled font is that many times wider and higher.
#pragma once

#include <string_view>

#include "framework/widgets/dialog_text.h"
#include "text/utf8.h"

class FakeMetrics : public dlg::ITextMetrics {
 public:
  explicit FakeMetrics(int scale = 1) : scale_(scale) {}
  int Width(std::string_view text) override {
    int width = 0;
    for (size_t pos = 0; pos < text.size();) {
      const size_t start = pos;
      const char32_t cp = utf8::Decode(text, pos);
      width += pos - start == 4 ? 12 : (cp < 0x80 ? 5 : 7);
    }
    return width * scale_;
  }
  int LineHeight() const override { return 13 * scale_; }

 private:
  int scale_;
};
