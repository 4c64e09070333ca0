// Lines: the lines of a text in order, numbered from 1, each without its '\n' and without a '\r'
// before it (a file saved on another system ends its lines in CRLF). A text that ends in '\n'
// has no empty line after it.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  // The next line into `line`; false once every line has been taken.
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    ++number_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }
  size_t Number() const { return number_; }  // the number of the line Next gave last

 private:
  std::string_view text_;
  size_t pos_ = 0;
  size_t number_ = 0;
};

}  // namespace text
