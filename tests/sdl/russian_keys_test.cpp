// The Russian layout's letters taken by their key's place: every lower-case letter becomes the
// US layout's character of its key, and nothing else changes.
#include "framework/russian_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(LatinKeyChar, EveryLowerCaseRussianLetterBecomesTheUsCharacterOfItsKey) {
  struct Pair {
    char32_t russian;
    char latin;
  };
  // The keyboard's rows, left to right.
  const Pair pairs[] = {
      {U'ё', '`'}, {U'й', 'q'}, {U'ц', 'w'},  {U'у', 'e'}, {U'к', 'r'}, {U'е', 't'}, {U'н', 'y'},
      {U'г', 'u'}, {U'ш', 'i'}, {U'щ', 'o'},  {U'з', 'p'}, {U'х', '['}, {U'ъ', ']'}, {U'ф', 'a'},
      {U'ы', 's'}, {U'в', 'd'}, {U'а', 'f'},  {U'п', 'g'}, {U'р', 'h'}, {U'о', 'j'}, {U'л', 'k'},
      {U'д', 'l'}, {U'ж', ';'}, {U'э', '\''}, {U'я', 'z'}, {U'ч', 'x'}, {U'с', 'c'}, {U'м', 'v'},
      {U'и', 'b'}, {U'т', 'n'}, {U'ь', 'm'},  {U'б', ','}, {U'ю', '.'},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(LatinKeyChar(p.russian), static_cast<uint32_t>(p.latin))
        << "U+" << std::hex << static_cast<uint32_t>(p.russian);
  }
}

TEST(LatinKeyChar, CapitalsAndEverythingElseStayAsTyped) {
  const uint32_t unchanged[] = {
      U'Ф',  U'Ц',  U'В', U'Ы',   U'А',     U'Г',
      U'Ш',  U'Ё',  U'Й', U'Я',  // Caps Lock or Shift
      'a',   'w',   'A',  'W',    ' ',      '0',
      '.',   ',',   ';',  '/',    '?',   // the Latin layout's own
      U'№',  U'»',                       // the Russian layout's symbols
      U'і',  U'ї',  U'є', U'ґ',   U'ў',  // Ukrainian and Belarusian letters: not the Russian layout
      0x450, 0x452,                      // ѐ and ђ, the neighbours of ё
      0,     13,    27,   0xFFFD, 0x10FFFF, 0xFFFFFFFF,
  };
  for (const uint32_t ch : unchanged) {
    EXPECT_EQ(LatinKeyChar(ch), ch) << "U+" << std::hex << ch;
  }
}

}  // namespace
