/*
 * Splits text into rows and keeps the selection and the first shown row inside them; Select drags
 * the view along, while Scroll moves the view alone.
 */
#include "framework/widgets/list_box.h"

#include <algorithm>

namespace dlg {

void ListBox::SetRows(std::string_view text) {
  rows_.clear();
  // The `<=` keeps an empty row after a final '\n': "a\n" gives "a" and "", while empty text gives
  // no rows.
  for (size_t at = 0; !text.empty() && at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    rows_.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  selection_ = rows_.empty() ? -1 : std::clamp(selection_, 0, Count() - 1);
  top_ = std::clamp(top_, 0, std::max(0, Count() - 1));
}

void ListBox::Select(int index, int visible) {
  if (rows_.empty()) return;
  visible = std::max(1, visible);
  selection_ = std::clamp(index, 0, Count() - 1);
  if (selection_ < top_) top_ = selection_;
  // Row 9 with 4 visible gives top 6.
  if (selection_ >= top_ + visible) top_ = selection_ - visible + 1;
}

void ListBox::Scroll(int delta, int visible) {
  top_ = std::clamp(top_ + delta, 0, std::max(0, Count() - std::max(1, visible)));
}

}  // namespace dlg
