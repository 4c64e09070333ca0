// The catalogue read from memory, as the page reads the one it carries: the build's own en.mo
// gives the same English as gettext, and broken catalogues are refused whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "text/mo_catalogue.h"
#include "text/translate.h"

namespace {

// A catalogue of (original, translation) pairs as msgfmt lays one out, in either byte order.
std::string Catalogue(const std::vector<std::pair<std::string, std::string>>& texts,
                      bool bigEndian = false) {
  std::string out;
  // Appends four bytes whatever the host's own byte order: 28 becomes 1C 00 00 00, or 00 00 00 1C
  // when bigEndian is set.
  auto word = [&out, bigEndian](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      const int shift = bigEndian ? 24 - 8 * i : 8 * i;
      out += static_cast<char>((v >> shift) & 0xFF);
    }
  };
  const uint32_t n = static_cast<uint32_t>(texts.size());
  // The header is seven words, 28 bytes, and each text takes a length and an offset, 8 bytes, in
  // both tables. With one pair the translations' table is at 36 and the strings start at 44.
  const uint32_t originals = 28, translations = originals + 8 * n;
  uint32_t at = translations + 8 * n;
  word(0x950412de);
  word(0);
  word(n);
  word(originals);
  word(translations);
  word(0);
  word(0);
  std::string strings;
  std::vector<uint32_t> table;
  // Originals come first, then translations, so one vector holds both tables back to back. Pairs
  // are written in the order given; the format wants originals sorted, so callers must list them
  // that way.
  for (int side = 0; side < 2; ++side) {
    for (const auto& [original, translation] : texts) {
      const std::string& s = side == 0 ? original : translation;
      table.push_back(static_cast<uint32_t>(s.size()));
      table.push_back(at);
      strings += s + '\0';
      // The stored length leaves out the closing NUL, but the offset steps over it: "Выход" is 10
      // bytes at 44, so "Exit" lands at 55 and the file is 60 bytes long.
      at += static_cast<uint32_t>(s.size()) + 1;
    }
  }
  for (uint32_t v : table) word(v);
  return out + strings;
}

TEST(MoCatalogue, FindsTranslationsInEitherByteOrder) {
  for (bool bigEndian : {false, true}) {
    tr::MoCatalogue catalogue;
    ASSERT_TRUE(catalogue.Load(Catalogue(
        {{"", "Content-Type: text/plain\n"}, {"Выход", "Exit"}, {"Игра", "Game"}}, bigEndian)));
    ASSERT_NE(catalogue.Find("Выход"), nullptr);
    EXPECT_STREQ(catalogue.Find("Выход"), "Exit");
    EXPECT_STREQ(catalogue.Find("Игра"), "Game");
    EXPECT_EQ(catalogue.Find(""), nullptr);  // the header is not a text
    EXPECT_EQ(catalogue.Find("Нет"), nullptr);
  }
}

TEST(MoCatalogue, RefusesWhatIsNotWhole) {
  const std::string good = Catalogue({{"Выход", "Exit"}});
  std::string badOffset = good;
  // Byte 32 is the offset's low byte in this little-endian file, so 44 becomes 127.
  badOffset[28 + 4] = '\x7f';  // the first original's offset far past the end
  std::string hugeCount = good;
  // This is the count's high byte: 1 becomes 0x7F000001, and eight bytes for each entry no longer
  // fit in 32 bits.
  hugeCount[8 + 3] = '\x7f';
  const std::string cases[] = {"",
                               "branodol-events 1\n",
                               good.substr(0, 20),
                               good.substr(0, good.size() - 3),
                               badOffset,
                               hugeCount};
  for (const std::string& bytes : cases) {
    tr::MoCatalogue catalogue;
    EXPECT_FALSE(catalogue.Load(bytes)) << bytes.size();
    EXPECT_TRUE(catalogue.Empty());
  }
}

TEST(MoCatalogue, TheBuildsCatalogueGivesGettextsEnglish) {
  std::ifstream file(tr::CataloguePath(BRANODOL_LOCALE_BUILD_DIR), std::ios::binary);
  ASSERT_TRUE(file.good());
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  const char* russian[] = {"запуск:", "язык игры: en английский, ru русский (иначе по локали)"};
  ASSERT_TRUE(tr::UseLanguage(tr::Language::kEnglish, BRANODOL_LOCALE_BUILD_DIR));
  std::vector<std::string> fromGettext;
  // Gettext's answers are copied before UseEnglishCatalogue switches the source that Tr reads.
  for (const char* text : russian) fromGettext.push_back(tr::Tr(text));
  ASSERT_TRUE(tr::UseEnglishCatalogue(bytes));
  for (size_t i = 0; i < std::size(russian); ++i) {
    // Without this check the test would pass if both sources failed and handed back the Russian
    // text.
    EXPECT_NE(fromGettext[i], russian[i]);
    EXPECT_EQ(tr::Tr(russian[i]), fromGettext[i]);
  }
  // The language is shared by the whole process, so it is put back for the tests that follow.
  tr::UseLanguage(tr::Language::kRussian);
  EXPECT_STREQ(tr::Tr(russian[0]), russian[0]);
}

}  // namespace
