// UTF-8 as the whole game reads it: the one place that decides what a character is, so the
// name cut, the edit box's caret, the key input and the text drawing all agree. No dependencies.
//
// A character is either a well-formed sequence (one Unicode scalar value) or a broken one: the
// longest start of a sequence that could still have become well-formed, at least one byte. A
// broken character reads as U+FFFD. So "\xE2\x82" is one broken character, while an overlong
// "\xC0\xAF", a surrogate or a stray continuation byte is one broken character per byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the character at text[pos] (pos < text.size()) and moves pos past it: its code point,
// or kReplacement for a broken one.
char32_t Decode(std::string_view text, size_t& pos);

// Boundaries between characters. Next takes a boundary and returns the one after it
// (text.size() at the end); Prev returns the last boundary before `pos` (0 at the start).
size_t Next(std::string_view text, size_t pos);
size_t Prev(std::string_view text, size_t pos);

size_t Count(std::string_view text);                          // characters in `text`
std::string_view First(std::string_view text, size_t count);  // its first `count` characters

void Append(std::string& out, char32_t codePoint);  // non-scalar values append U+FFFD
std::string Repair(std::string_view text);  // each broken character becomes U+FFFD; rest kept

// Format characters (general category Cf: bidirectional overrides and isolates, zero-width
// spaces and joiners, the byte-order mark, tags...) are invisible, yet they reorder or hide the
// text around them, in a label as on a terminal.
bool IsFormat(char32_t codePoint);
std::string DropFormat(std::string_view text);  // without them; every other byte kept as it is

}  // namespace utf8
