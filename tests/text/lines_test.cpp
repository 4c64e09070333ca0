#include "text/lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> AllLines(std::string_view text, size_t& lastNumber) {
  std::vector<std::string> out;
  text::Lines lines(text);
  for (std::string_view line; lines.Next(line);) out.emplace_back(line);
  lastNumber = lines.Number();
  return out;
}

TEST(Lines, SplitsOnNewlinesDroppingACarriageReturnBeforeThem) {
  struct Case {
    std::string_view text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\n\n\nb\n", {"a", "", "", "b"}},
      {"\r\r\n", {"\r"}},    // only the one before the newline goes
      {"a\rb\n", {"a\rb"}},  // a lone carriage return is part of its line
      {"x\r", {"x"}},        // the last line's, without a newline after it, too
  };
  for (const Case& c : cases) {
    size_t last = 0;
    EXPECT_EQ(AllLines(c.text, last), c.lines) << testing::PrintToString(std::string(c.text));
    EXPECT_EQ(last, c.lines.size());
  }
}

}  // namespace
