// EditControl: the text, caret and horizontal scroll of a single-line edit field. It knows
// nothing of windows or pixels on screen beyond the widths its metrics report; the text is
// always valid UTF-8 and the caret always sits on a code-point boundary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/widgets/dialog_text.h"

namespace dlg {

class EditControl {
 public:
  // Replaces the text (malformed bytes become U+FFFD) and puts the caret at its end.
  void SetText(std::string_view utf8);
  const std::string& Text() const { return text_; }
  size_t Caret() const { return caret_; }  // byte offset into Text()

  // Typed text goes in at the caret. Control characters are dropped; malformed UTF-8 is
  // repaired. No length limit.
  void Insert(std::string_view typed);
  void Backspace();  // removes the code point before the caret
  void Delete();     // removes the code point after the caret
  void Left();
  void Right();
  void Home();
  void End();

  // Horizontal scroll, in pixels: the text is drawn starting at x = -Scroll() in the visible
  // area. Call after every change; moves the text so that the caret is inside [0, width).
  void ScrollToCaret(ITextMetrics& metrics, int visibleWidth);
  int Scroll() const { return scroll_; }
  int CaretX(ITextMetrics& metrics) const;  // caret position in the visible area

  // Puts the caret on the code-point boundary nearest to `x` (a position in the visible area).
  void SetCaretFromX(int x, ITextMetrics& metrics);

  // The code points that fall at least partly inside [0, visibleWidth), with their x positions
  // in the visible area; what a painter draws.
  struct Glyph {
    size_t offset;  // byte offset of the code point
    size_t length;  // its bytes
    int x;
  };
  std::vector<Glyph> VisibleGlyphs(ITextMetrics& metrics, int visibleWidth) const;

 private:
  std::string text_;
  size_t caret_ = 0;
  int scroll_ = 0;
};

}  // namespace dlg
