// What a character is: each row spells a text as its characters, and every function of the
// module must agree with that split (decode, both boundary walks, count, first N, repair).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "text/utf8.h"

namespace {

const std::string R = "\xEF\xBF\xBD";  // U+FFFD, encoded

struct Char {
  std::string bytes;
  char32_t codePoint;  // utf8::kReplacement for a broken character
};

struct Utf8Case {
  const char* what;
  std::vector<Char> chars;
};

const Utf8Case kCases[] = {
    {"empty", {}},
    {"ascii", {{"T", 'T'}, {"1", '1'}, {" ", ' '}}},
    {"NUL is a character", {{"a", 'a'}, {std::string(1, '\0'), 0}, {"b", 'b'}}},
    {"cyrillic", {{"Ж", U'Ж'}, {"у", U'у'}}},
    {"each length at its edges",
     {{"\xC2\x80", 0x80},
      {"\xDF\xBF", 0x7FF},
      {"\xE0\xA0\x80", 0x800},
      {"\xED\x9F\xBF", 0xD7FF},
      {"\xEE\x80\x80", 0xE000},
      {"\xEF\xBF\xBF", 0xFFFF},
      {"\xF0\x90\x80\x80", 0x10000},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF}}},
    {"emoji and euro", {{"\xF0\x9F\x98\x80", 0x1F600}, {"\xE2\x82\xAC", 0x20AC}}},
    {"a real U+FFFD is not broken", {{"x", 'x'}, {R, 0xFFFD}}},
    // Overlong forms: C0 and C1 start nothing; E0 and F0 demand a high second byte.
    {"overlong two-byte", {{"\xC0", 0xFFFD}, {"\xAF", 0xFFFD}}},
    {"overlong C1", {{"\xC1", 0xFFFD}, {"\xBF", 0xFFFD}}},
    {"overlong three-byte", {{"\xE0", 0xFFFD}, {"\x80", 0xFFFD}, {"\xAF", 0xFFFD}}},
    {"overlong four-byte",
     {{"\xF0", 0xFFFD}, {"\x8F", 0xFFFD}, {"\xBF", 0xFFFD}, {"\xBF", 0xFFFD}}},
    {"surrogate", {{"\xED", 0xFFFD}, {"\xA0", 0xFFFD}, {"\x80", 0xFFFD}}},
    {"beyond U+10FFFF", {{"\xF4", 0xFFFD}, {"\x90", 0xFFFD}, {"\x80", 0xFFFD}, {"\x80", 0xFFFD}}},
    {"never a lead", {{"\xF5", 0xFFFD}, {"\xFE", 0xFFFD}, {"\xFF", 0xFFFD}}},
    // Truncated: the started sequence is one character, however much of it is there.
    {"truncated at the end", {{"Я", U'Я'}, {"\xD0", 0xFFFD}}},
    {"truncated three-byte", {{"a", 'a'}, {"\xE2\x82", 0xFFFD}, {"z", 'z'}}},
    {"truncated four-byte", {{"\xF0\x9F\x98", 0xFFFD}, {"Ж", U'Ж'}}},
    {"truncated by a lead", {{"\xD0", 0xFFFD}, {"\xD0\x96", U'Ж'}}},
    {"truncated by a valid sequence", {{"\xE2\x82", 0xFFFD}, {"\xE2\x82\xAC", 0x20AC}}},
    // Stray continuation bytes stand alone, also right after a complete sequence and in runs
    // longer than any sequence (the previous-boundary walk looks back at most four bytes).
    {"stray", {{"\x80", 0xFFFD}, {"x", 'x'}}},
    {"stray after a complete sequence", {{"\xF0\x9F\x98\x80", 0x1F600}, {"\x80", 0xFFFD}}},
    {"run of strays",
     {{"\x80", 0xFFFD},
      {"\xBF", 0xFFFD},
      {"\x80", 0xFFFD},
      {"\x80", 0xFFFD},
      {"\x80", 0xFFFD},
      {"\x80", 0xFFFD}}},
    {"strays after a truncated lead",
     {{"\xE2\x82", 0xFFFD}, {"Ж", U'Ж'}, {"\xBF", 0xFFFD}, {"\xBF", 0xFFFD}}},
};

bool Broken(const Char& c) {
  return c.codePoint == utf8::kReplacement && c.bytes != R;
}

TEST(Utf8, EveryFunctionSplitsTextIntoTheSameCharacters) {
  for (const Utf8Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string text, repaired;
    std::vector<size_t> bounds = {0};
    for (const Char& ch : c.chars) {
      text += ch.bytes;
      repaired += Broken(ch) ? R : ch.bytes;
      bounds.push_back(text.size());
    }
    const size_t n = c.chars.size();

    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(utf8::Decode(text, pos), c.chars[i].codePoint) << "character " << i;
      EXPECT_EQ(pos, bounds[i + 1]) << "character " << i;
      pos = bounds[i + 1];
    }

    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(utf8::Next(text, bounds[i]), bounds[i + 1]) << "after character " << i;
      // From the boundary after the character and from inside it alike.
      for (size_t p = bounds[i] + 1; p <= bounds[i + 1]; ++p) {
        EXPECT_EQ(utf8::Prev(text, p), bounds[i]) << "before byte " << p;
      }
    }
    EXPECT_EQ(utf8::Next(text, text.size()), text.size());
    EXPECT_EQ(utf8::Prev(text, 0), 0u);

    EXPECT_EQ(utf8::Count(text), n);
    for (size_t k = 0; k <= n + 1; ++k) {
      EXPECT_EQ(utf8::First(text, k), text.substr(0, bounds[std::min(k, n)])) << k << " chars";
    }

    EXPECT_EQ(utf8::Repair(text), repaired);
    for (const Char& ch : c.chars) {
      if (Broken(ch)) continue;
      std::string encoded;
      utf8::Append(encoded, ch.codePoint);
      EXPECT_EQ(encoded, ch.bytes) << "U+" << std::hex << static_cast<uint32_t>(ch.codePoint);
    }
  }
}

TEST(Utf8, AppendReplacesWhatIsNoScalarValue) {
  for (const char32_t cp :
       {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    std::string out = "a";
    utf8::Append(out, cp);
    EXPECT_EQ(out, "a" + R) << std::hex << static_cast<uint32_t>(cp);
  }
}

TEST(Utf8, DropFormatRemovesOnlyFormatCharacters) {
  struct Case {
    std::string text, kept;
  };
  const Case cases[] = {
      {"", ""},
      {"Вася 😀 a€b", "Вася 😀 a€b"},
      {"\u202Eabc\u202C", "abc"},
      {"\u200B\u200C\u200D\u200E\u200F", ""},
      {"a\u202Ab\u202Bc\u202Dd", "abcd"},
      {"\u2060\u2061\u2062\u2063\u2064x\u2066\u2067\u2068\u2069", "x"},
      {"\uFEFFbom", "bom"},
      {"soft\u00ADhyphen", "softhyphen"},
      {"tag\U000E0001\U000E0041\U000E007F", "tag"},
      // Neighbours of the ranges are ordinary characters and stay.
      {"\u200A\u2010\u2029\u2065\u2070\uFEFE\uFF00", "\u200A\u2010\u2029\u2065\u2070\uFEFE\uFF00"},
      // Broken bytes are not read as characters: kept exactly, even next to a dropped one.
      {"\xFF\u202E\xE2\x80", "\xFF\xE2\x80"},
      {"\xE2\x80\xAE", ""},
      {"\xE2\x80\u202E", "\xE2\x80"},
      {std::string("nul\0\u200Bbyte", 11), std::string("nul\0byte", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(utf8::DropFormat(c.text), c.kept);
  }
  EXPECT_TRUE(utf8::IsFormat(0x202E));
  EXPECT_FALSE(utf8::IsFormat(utf8::kReplacement));
  EXPECT_FALSE(utf8::IsFormat(U'Ж'));
}

}  // namespace
