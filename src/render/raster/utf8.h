// UTF-8 clean-up for text that comes from anywhere (typed names, literals, garbage): the font
// engines only ever see well-formed UTF-8 without NUL bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes one code point at text[pos]; advances pos past it. An ill-formed sequence (overlong
// form, surrogate, beyond U+10FFFF, cut short) yields U+FFFD and consumes its maximal valid
// prefix, at least one byte, so every run of garbage costs one replacement per broken sequence.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

// Well-formed UTF-8 for any input: ill-formed sequences and NUL bytes become U+FFFD.
std::string SanitizeUtf8(std::string_view text);

void AppendUtf8(std::string& out, char32_t codePoint);  // codePoint must be a scalar value
