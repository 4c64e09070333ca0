/*
 * Builds a sorted table of the drawable code points at compile time and answers every query from
 * it. GlyphSetIndex does the one binary search; InGlyphSet and ToGlyphSet rest on its result,
 * where the table's size means not found.
 */
#include "text/glyph_set.h"

#include <algorithm>
#include <array>

#include "text/utf8.h"

namespace text {
namespace {

// Punctuation the Russian texts use beside ASCII: the no-break space, guillemets, degree, the
// middle dot, dashes, typographic quotes, the ellipsis and the numero sign.
constexpr char32_t kPunctuation[] = {0x00A0, 0x00AB, 0x00B0, 0x00B7, 0x00BB, 0x2013, 0x2014,
                                     0x2018, 0x2019, 0x201C, 0x201D, 0x201E, 0x2026, 0x2116};

constexpr size_t kAscii = 0x7E - 0x20 + 1;
constexpr size_t kCyrillic = 0x045F - 0x0400 + 1;
// 95 ASCII, 96 Cyrillic and 14 punctuation characters, then U+FFFD: 206 places.
constexpr size_t kSize = kAscii + kCyrillic + std::size(kPunctuation) + 1;

constexpr std::array<char32_t, kSize> MakeSet() {
  std::array<char32_t, kSize> set{};
  size_t n = 0;
  for (char32_t c = 0x20; c <= 0x7E; ++c) set[n++] = c;
  for (char32_t c : kPunctuation) {
    if (c < 0x0400) set[n++] = c;
  }
  for (char32_t c = 0x0400; c <= 0x045F; ++c) set[n++] = c;
  for (char32_t c : kPunctuation) {
    if (c > 0x045F) set[n++] = c;
  }
  set[n++] = utf8::kReplacement;
  return set;
}

constexpr std::array<char32_t, kSize> kSet = MakeSet();
// Punctuation added within U+0400-U+045F would be skipped by both loops, leaving a zero after
// U+FFFD, and this would fail.
static_assert(std::is_sorted(kSet.begin(), kSet.end()));

}  // namespace

std::span<const char32_t> GlyphSet() {
  return kSet;
}

size_t GlyphSetIndex(char32_t codePoint) {
  const auto found = std::lower_bound(kSet.begin(), kSet.end(), codePoint);
  // lower_bound may stop at a larger entry: U+007F lands on U+00A0.
  if (found == kSet.end() || *found != codePoint) return kSet.size();
  return static_cast<size_t>(found - kSet.begin());
}

bool InGlyphSet(char32_t codePoint) {
  return GlyphSetIndex(codePoint) < kSet.size();
}

char32_t ToGlyphSet(char32_t codePoint) {
  return InGlyphSet(codePoint) ? codePoint : utf8::kReplacement;
}

}  // namespace text
