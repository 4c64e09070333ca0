// Strict decoding that replaces each maximal broken prefix, and the boundary walks built on it.
#include "text/utf8.h"

#include <cstdint>

namespace utf8 {
namespace {

bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

struct Character {
  char32_t value;  // kReplacement when broken
  size_t length;   // bytes, at least one
  bool broken;
};

Character Read(std::string_view text, size_t pos) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(pos);
  if (lead < 0x80) return {lead, 1, false};
  size_t length = 0;
  char32_t value = 0;
  // The allowed range of the second byte rules out overlong forms, surrogates and values past
  // U+10FFFF in one place, so a broken character never swallows a byte that starts another.
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {kReplacement, 1, true};
  }
  for (size_t k = 1; k < length; ++k) {
    const size_t i = pos + k;
    const uint8_t lo = k == 1 ? low : 0x80;
    const uint8_t hi = k == 1 ? high : 0xBF;
    if (i >= text.size() || byte(i) < lo || byte(i) > hi) return {kReplacement, k, true};
    value = (value << 6) | (byte(i) & 0x3F);
  }
  return {value, length, false};
}

}  // namespace

char32_t Decode(std::string_view text, size_t& pos) {
  const Character c = Read(text, pos);
  pos += c.length;
  return c.value;
}

size_t Next(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  return pos + Read(text, pos).length;
}

size_t Prev(std::string_view text, size_t pos) {
  if (pos > text.size()) pos = text.size();
  if (pos == 0) return 0;
  // Every byte that is not a continuation byte starts a character, and a character takes at most
  // three continuation bytes after its first, so walking forward from the nearest such byte
  // within four bytes back finds the boundary; with none there, byte pos - 1 stands alone.
  size_t start = pos - 1;
  for (size_t back = 1; back <= 4 && back <= pos; ++back) {
    if (!IsContinuation(static_cast<uint8_t>(text[pos - back]))) {
      start = pos - back;
      break;
    }
  }
  size_t at = start;
  while (true) {
    const size_t next = Next(text, at);
    if (next >= pos) return at;
    at = next;
  }
}

size_t Count(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) Decode(text, pos);
  return count;
}

std::string_view First(std::string_view text, size_t count) {
  size_t pos = 0;
  for (size_t n = 0; n < count && pos < text.size(); ++n) Decode(text, pos);
  return text.substr(0, pos);
}

void Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Repair(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const Character c = Read(text, pos);
    if (c.broken) {
      Append(out, kReplacement);
    } else {
      out.append(text.substr(pos, c.length));
    }
    pos += c.length;
  }
  return out;
}

namespace {

struct Range {
  char32_t first, last;
};
// General category Cf, as of Unicode 15.
constexpr Range kFormat[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

}  // namespace

bool IsFormat(char32_t codePoint) {
  for (const Range& r : kFormat) {
    if (codePoint >= r.first && codePoint <= r.last) return true;
  }
  return false;
}

std::string DropFormat(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    // A broken character decodes as U+FFFD, which is no format character: its bytes are kept.
    if (!IsFormat(Decode(text, pos))) out += text.substr(start, pos - start);
  }
  return out;
}

}  // namespace utf8
