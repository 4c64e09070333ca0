// UTF-8 decoding and repair for the dialog controls.
#include "framework/sdl/dialog_utf8.h"

namespace dlg {
namespace {

// True for bytes of the form 10xxxxxx, which in UTF-8 never start a code point; the boundary and
// counting functions below rest on this alone.
bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

size_t DecodeUtf8(std::string_view text, size_t pos, char32_t* codePoint) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  *codePoint = kReplacementChar;
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  }
  size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;  // the smallest value this length may encode (rejects overlong forms)
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    return 1;  // a stray continuation byte or 0xF8..0xFF
  }
  // Since pos < text.size(), the subtraction cannot wrap; a sequence cut off by the end of the
  // text counts as malformed.
  if (text.size() - pos < length) return 1;
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    // Only the lead is consumed, so the byte that broke the sequence is decoded afresh: E2 41
    // gives U+FFFD, then 'A'.
    if (!IsContinuation(byte)) return 1;
    // Each continuation byte adds six low bits: D1 84 starts as 0x11 and becomes 0x440 | 0x04 =
    // 0x444 (ф).
    value = (value << 6) | (byte & 0x3F);
  }
  // C0 AF, for example, decodes to 0x2F, below the two-byte minimum of 0x80, and is refused.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 1;
  *codePoint = value;
  return length;
}

std::string EncodeUtf8(char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string RepairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = 0;
    const size_t length = DecodeUtf8(text, pos, &cp);
    // A U+FFFD really present in the text decodes with length 3, so length 1 marks a malformed
    // byte and the genuine character is copied as it stands.
    if (cp == kReplacementChar && length == 1 && static_cast<unsigned char>(text[pos]) >= 0x80) {
      // One bad byte becomes three (EF BF BD), so the result can outgrow the reserved size.
      out += EncodeUtf8(kReplacementChar);
    } else {
      out.append(text.substr(pos, length));
    }
    pos += length;
  }
  return out;
}

size_t NextBoundary(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  ++pos;
  while (pos < text.size() && IsContinuation(static_cast<unsigned char>(text[pos]))) ++pos;
  return pos;
}

size_t PrevBoundary(std::string_view text, size_t pos) {
  if (pos == 0) return 0;
  // A position past the end is clamped first, so the step back lands on the last byte.
  if (pos > text.size()) pos = text.size();
  --pos;
  while (pos > 0 && IsContinuation(static_cast<unsigned char>(text[pos]))) --pos;
  return pos;
}

size_t CountCodePoints(std::string_view text) {
  size_t count = 0;
  // Counting the bytes that start a code point is enough: D1 84 61 gives 2.
  for (unsigned char byte : text) count += IsContinuation(byte) ? 0 : 1;
  return count;
}

}  // namespace dlg
