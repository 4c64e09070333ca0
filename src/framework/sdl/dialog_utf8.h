// UTF-8 helpers for the dialog controls: decoding one code point, repairing text that is not
// valid UTF-8, and stepping between code-point boundaries. No SDL here, so the edit and the
// text wrapping can be tested without a window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dlg {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point starting at byte `pos` of `text` (pos < text.size()). Returns the
// number of bytes it takes (1 to 4). A malformed, overlong, surrogate or out-of-range sequence
// yields kReplacementChar and a length of 1, so a caller always makes progress.
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t* codePoint);

// `codePoint` as UTF-8; values that are not Unicode scalar values become U+FFFD.
std::string EncodeUtf8(char32_t codePoint);

// `text` with every malformed byte replaced by U+FFFD; valid text comes back unchanged.
std::string RepairUtf8(std::string_view text);

// Boundaries of valid UTF-8 `text`: the start of the next / previous code point from `pos`.
size_t NextBoundary(std::string_view text, size_t pos);  // text.size() at the end
size_t PrevBoundary(std::string_view text, size_t pos);  // 0 at the start

// The number of code points in valid UTF-8 `text`.
size_t CountCodePoints(std::string_view text);

}  // namespace dlg
