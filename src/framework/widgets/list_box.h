// ListBox: the rows, the selection and the vertical scroll of a list control. One row is always
// selected while there are any; the first row shown (Top) follows the selection so that it
// stays in view. It knows nothing of pixels but the number of rows that fit, so it runs and is
// tested without a window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dlg {

class ListBox {
 public:
  // The rows, '\n' between them; a row's columns are separated by '\t'. Keeps the selection
  // where it can.
  void SetRows(std::string_view text);
  const std::vector<std::string>& Rows() const { return rows_; }
  int Count() const { return static_cast<int>(rows_.size()); }

  int Selection() const { return selection_; }  // -1 only when there are no rows
  int Top() const { return top_; }

  // Selects `index`, kept inside the rows, and scrolls it into view of `visible` rows.
  void Select(int index, int visible);
  void Move(int delta, int visible) { Select(selection_ + delta, visible); }
  // Scrolls by `delta` rows without moving the selection (the mouse wheel).
  void Scroll(int delta, int visible);

 private:
  std::vector<std::string> rows_;
  int selection_ = -1;
  int top_ = 0;
};

}  // namespace dlg
