// Text measuring and word wrapping for the dialog controls, behind a small metrics interface so
// that the wrapping and the edit control can be tested with made-up glyph widths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dlg {

class ITextMetrics {
 public:
  virtual ~ITextMetrics() = default;
  virtual int Width(std::string_view utf8) = 0;  // advance width of one line of text, pixels
  virtual int LineHeight() const = 0;            // pixels from one line to the next
};

// Splits `text` into lines no wider than `width`: hard breaks at '\n' ("\r\n" too), soft breaks
// at spaces. Spaces inside a line stay as typed; the spaces at a soft break are dropped. A word
// wider than `width` on its own is broken between code points (at least one per line), so
// every line fits unless a single code point is wider than `width`. Invalid UTF-8 is repaired.
std::vector<std::string> WrapText(std::string_view text, int width, ITextMetrics& metrics);

}  // namespace dlg
