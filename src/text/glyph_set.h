// The characters the game draws: printable ASCII, the Russian and other Cyrillic letters of
// U+0400-U+045F, the punctuation of the UI texts and U+FFFD. Both font engines read it: the
// desktop one draws any other character as U+FFFD, and the page's one has glyphs for these only,
// so a name typed on one machine shows the same pixels on the other.
#pragma once

#include <cstddef>
#include <span>

namespace text {

// The set in ascending order, U+FFFD last.
std::span<const char32_t> GlyphSet();

bool InGlyphSet(char32_t codePoint);
// The code point itself when it is in the set, otherwise U+FFFD.
char32_t ToGlyphSet(char32_t codePoint);
// Its place in GlyphSet(), or GlyphSet().size() when it is not in the set.
size_t GlyphSetIndex(char32_t codePoint);

}  // namespace text
