// The UTF-8 clean-up in front of the font engine: what each broken sequence turns into.
#include <gtest/gtest.h>

#include <string>

#include "render/raster/utf8.h"

namespace {

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

struct Utf8Case {
  std::string input, expected;
};

TEST(Utf8, SanitizeReplacesEachBrokenSequenceOnce) {
  const Utf8Case cases[] = {
      {"", ""},
      {"Игрок 1", "Игрок 1"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four-byte form kept
      {"\xEF\xBF\xBF", "\xEF\xBF\xBF"},          // U+FFFF is a scalar value
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF, the last
      {"\x80", R},                               // lone continuation
      {"\xC0\xAF", R + R},                       // overlong: C0 never starts one
      {"\xE0\x80\xAF", R + R + R},               // overlong three-byte form
      {"\xED\xA0\x80", R + R + R},               // surrogate
      {"\xF4\x90\x80\x80", R + R + R + R},       // beyond U+10FFFF
      {"\xE2\x82", R},                           // cut short: one replacement
      {"\xE2\x82x", R + "x"},                    // the next character survives
      {"\xF0\x9F\x98", R},                       // cut short four-byte form
      {"\xD0\xD0\x96", R + "\xD0\x96"},          // broken, then a valid Ж
      {std::string("a\0b", 3), "a" + R + "b"},   // NUL would end a C string
      {"\xFE\xFF", R + R},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(SanitizeUtf8(c.input), c.expected) << c.input;
}

TEST(Utf8, DecodeStepsOverExactlyOneSequence) {
  const std::string text = "A\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80\xE2";
  const char32_t expected[] = {U'A', U'Ж', U'€', U'\U0001F600', 0xFFFD};
  size_t pos = 0;
  for (const char32_t cp : expected) {
    ASSERT_LT(pos, text.size());
    EXPECT_EQ(DecodeUtf8(text, pos), cp);
  }
  EXPECT_EQ(pos, text.size());
}

}  // namespace
