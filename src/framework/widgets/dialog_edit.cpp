// The single-line edit: editing by code point and auto-scroll. Widths are summed code point by
// code point, the same way the painter places them, so the caret lands exactly between glyphs.
#include "framework/widgets/dialog_edit.h"

#include <algorithm>

#include "text/utf8.h"

namespace dlg {
namespace {

int AdvanceAt(std::string_view text, size_t pos, ITextMetrics& metrics, size_t* next) {
  *next = utf8::Next(text, pos);
  return metrics.Width(text.substr(pos, *next - pos));
}

// Width of the text from its start up to byte `end` (a boundary).
int PrefixWidth(std::string_view text, size_t end, ITextMetrics& metrics) {
  int width = 0;
  size_t pos = 0;
  while (pos < end) {
    size_t next = 0;
    width += AdvanceAt(text, pos, metrics, &next);
    pos = next;
  }
  return width;
}

}  // namespace

void EditControl::SetText(std::string_view text) {
  text_ = utf8::Repair(text);
  caret_ = text_.size();
  scroll_ = 0;
}

void EditControl::Insert(std::string_view typed) {
  const std::string valid = utf8::Repair(typed);
  std::string clean;
  clean.reserve(valid.size());
  size_t pos = 0;
  while (pos < valid.size()) {
    const size_t start = pos;
    const char32_t cp = utf8::Decode(valid, pos);
    const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
    if (!control) clean.append(valid, start, pos - start);
  }
  text_.insert(caret_, clean);
  caret_ += clean.size();
}

void EditControl::Backspace() {
  if (caret_ == 0) return;
  const size_t start = utf8::Prev(text_, caret_);
  text_.erase(start, caret_ - start);
  caret_ = start;
}

void EditControl::Delete() {
  if (caret_ >= text_.size()) return;
  text_.erase(caret_, utf8::Next(text_, caret_) - caret_);
}

void EditControl::Left() {
  caret_ = utf8::Prev(text_, caret_);
}
void EditControl::Right() {
  caret_ = utf8::Next(text_, caret_);
}
void EditControl::Home() {
  caret_ = 0;
}
void EditControl::End() {
  caret_ = text_.size();
}

void EditControl::ScrollToCaret(ITextMetrics& metrics, int visibleWidth) {
  visibleWidth = std::max(visibleWidth, 1);
  const int caret = PrefixWidth(text_, caret_, metrics);
  const int total =
      caret + PrefixWidth(std::string_view(text_).substr(caret_), text_.size() - caret_, metrics);
  if (caret - scroll_ >= visibleWidth) {
    scroll_ = caret - visibleWidth + 1;
  } else if (caret < scroll_) {
    // Moving left past the edge jumps a quarter of the field, so a few characters of context
    // show before the caret instead of it clinging to the border.
    scroll_ = std::max(0, caret - visibleWidth / 4);
  }
  // Never leave empty room on the right while text is hidden on the left (after deleting).
  scroll_ = std::min(scroll_, std::max(0, total - visibleWidth + 1));
  scroll_ = std::max(scroll_, caret - visibleWidth + 1);
  scroll_ = std::max(scroll_, 0);
}

int EditControl::CaretX(ITextMetrics& metrics) const {
  return PrefixWidth(text_, caret_, metrics) - scroll_;
}

void EditControl::SetCaretFromX(int x, ITextMetrics& metrics) {
  const int target = x + scroll_;
  int left = 0;
  size_t pos = 0;
  while (pos < text_.size()) {
    size_t next = 0;
    const int advance = AdvanceAt(text_, pos, metrics, &next);
    if (target < left + (advance + 1) / 2) break;  // nearer to this glyph's left edge
    left += advance;
    pos = next;
  }
  caret_ = pos;
}

std::vector<EditControl::Glyph> EditControl::VisibleGlyphs(ITextMetrics& metrics,
                                                           int visibleWidth) const {
  std::vector<Glyph> glyphs;
  int x = -scroll_;
  size_t pos = 0;
  while (pos < text_.size() && x < visibleWidth) {
    size_t next = 0;
    const int advance = AdvanceAt(text_, pos, metrics, &next);
    if (x + advance > 0) glyphs.push_back({pos, next - pos, x});
    x += advance;
    pos = next;
  }
  return glyphs;
}

}  // namespace dlg
