// The glyph set: what it holds, and the replacement of everything else by U+FFFD.
#include "text/glyph_set.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(GlyphSet, HoldsTheGameAlphabetsAndPunctuationOnly) {
  struct Case {
    char32_t codePoint;
    bool in;
  };
  // 0x0400 and 0x045F are tested with 0x0460 just beyond them, so a range one too long fails. The
  // letter ґ is Cyrillic too, but lies outside.
  const Case cases[] = {
      {U' ', true},      {U'~', true},   {U'А', true},   {U'я', true},     {U'Ё', true},
      {U'ё', true},      {0x0400, true}, {0x045F, true}, {U'«', true},     {U'»', true},
      {U'—', true},      {U'–', true},   {U'…', true},   {U'№', true},     {0xFFFD, true},
      {0x0000, false},   {U'\t', false}, {U'\n', false}, {0x7F, false},    {0x9F, false},
      {0x0460, false},   {U'ґ', false},  {U'€', false},  {0x1F600, false}, {0x200B, false},
      {0x10FFFF, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::InGlyphSet(c.codePoint), c.in) << std::hex << static_cast<int>(c.codePoint);
    EXPECT_EQ(text::ToGlyphSet(c.codePoint), c.in ? c.codePoint : char32_t{0xFFFD});
  }
}

TEST(GlyphSet, IsSortedWithIndicesBack) {
  const auto set = text::GlyphSet();
  EXPECT_TRUE(std::is_sorted(set.begin(), set.end()));
  EXPECT_EQ(set.back(), char32_t{0xFFFD});
  // This also rules out duplicates, which is_sorted lets through: a repeated code point would need
  // two indices.
  for (size_t i = 0; i < set.size(); ++i) EXPECT_EQ(text::GlyphSetIndex(set[i]), i);
  // An absent character gives the set's size, one past the last index, so a caller must check the
  // result before indexing with it.
  EXPECT_EQ(text::GlyphSetIndex(U'ґ'), set.size());
}

}  // namespace
