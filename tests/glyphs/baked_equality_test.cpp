// The baked engine draws every text of the game as the desktop engine does, byte for byte: each
// baked font over the catalogue's Russian and English texts, every pair of glyph-set characters
// (the kerning), long texts that the engines lay out in pieces, names with characters outside
// the set, broken UTF-8 and the empty text.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/sdl/fonts/ttf_font_engine.h"
#include "render/glyphs/baked_font_engine.h"
#include "render/glyphs/baked_glyph_data.h"
#include "render/glyphs/glyph_table.h"
#include "text/glyph_set.h"
#include "text/utf8.h"

namespace {

const glyphs::GlyphTable& Table() {
  static const glyphs::GlyphTable table =
      *glyphs::ParseGlyphTable(glyphs::BakedGlyphData(), nullptr);
  return table;
}

FontRequest RequestOf(const glyphs::Font& font) {
  return FontRequest{font.family, font.cell, font.bold ? 700 : 400, font.hinting};
}

std::string Describe(const FontRequest& r) {
  return r.face + " " + std::to_string(r.height) + (r.weight >= 600 ? " bold" : "");
}

// Where two masks first differ, or "" when they are equal.
std::string Difference(const TextMask& want, const TextMask& got) {
  if (want.width != got.width || want.height != got.height) {
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", want " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  }
  for (size_t i = 0; i < want.bits.size() && i < got.bits.size(); ++i) {
    if (want.bits[i] != got.bits[i]) {
      return "pixel (" + std::to_string(i % want.width) + ", " + std::to_string(i / want.width) +
             ")";
    }
  }
  return want.bits.size() == got.bits.size() ? "" : "mask sizes";
}

// Compares the engines over `texts` for every baked font; returns the number of comparisons.
size_t ExpectEqual(const std::vector<std::string>& texts, const glyphs::Font* only = nullptr) {
  IFontEngine* ttf = SharedTtfFontEngine();
  glyphs::BakedFontEngine baked(Table());
  size_t compared = 0, failed = 0;
  for (const glyphs::Font& font : Table().fonts) {
    if (only != nullptr && only != &font) continue;
    const FontRequest request = RequestOf(font);
    for (const std::string& text : texts) {
      const std::string difference =
          Difference(ttf->Render(request, text), baked.Render(request, text));
      ++compared;
      if (!difference.empty() && ++failed <= 10) {
        ADD_FAILURE() << Describe(request) << ": \"" << text << "\": " << difference;
      }
    }
  }
  EXPECT_EQ(failed, 0u);
  return compared;
}

std::string Unquote(const std::string& line) {
  const size_t first = line.find('"'), last = line.rfind('"');
  if (first == std::string::npos || last <= first) return "";
  std::string out;
  for (size_t i = first + 1; i < last; ++i) {
    if (line[i] == '\\' && i + 1 < last) {
      const char c = line[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += line[i];
    }
  }
  return out;
}

// Every msgid and msgstr of the catalogue, line by line as the game draws them.
std::vector<std::string> CatalogueTexts() {
  std::ifstream in(BRANODOL_PO_FILE);
  std::vector<std::string> texts;
  std::string line, entry;
  bool inside = false;
  const auto flush = [&] {
    std::istringstream lines(entry);
    for (std::string l; std::getline(lines, l);) {
      if (!l.empty()) texts.push_back(l);
    }
    entry.clear();
  };
  while (std::getline(in, line)) {
    if (line.rfind("msgid ", 0) == 0 || line.rfind("msgstr ", 0) == 0) {
      flush();
      inside = true;
      entry = Unquote(line);
    } else if (inside && !line.empty() && line[0] == '"') {
      entry += Unquote(line);
    } else {
      flush();
      inside = false;
    }
  }
  flush();
  return texts;
}

TEST(BakedEquality, CatalogueTexts) {
  const std::vector<std::string> texts = CatalogueTexts();
  ASSERT_GT(texts.size(), 100u);
  const size_t compared = ExpectEqual(texts);
  std::printf("catalogue: %zu lines, %zu comparisons\n", texts.size(), compared);
}

// Each pair of set characters, for the fonts of the frames and of the dialogs; the statistics'
// large font draws digits, labels and names, which the other cases cover.
TEST(BakedEquality, EveryPairOfTheSet) {
  const auto set = text::GlyphSet();
  std::vector<std::string> pairs;
  pairs.reserve(set.size() * set.size());
  for (char32_t a : set) {
    for (char32_t b : set) {
      std::string s;
      utf8::Append(s, a);
      utf8::Append(s, b);
      pairs.push_back(std::move(s));
    }
  }
  size_t compared = 0;
  for (const glyphs::Font& font : Table().fonts) {
    if (font.cell <= 16) compared += ExpectEqual(pairs, &font);
  }
  std::printf("pairs: %zu comparisons\n", compared);
}

TEST(BakedEquality, EdgeTexts) {
  std::string everything;
  for (char32_t c : text::GlyphSet()) utf8::Append(everything, c);
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "Танк Tank №" + std::to_string(i) + " ";
  std::string huge;
  while (huge.size() < 200000) huge += "Ж@W";
  const std::vector<std::string> texts = {
      "",
      " ",
      "  ",
      "Игрок 1",
      "Вася Pupkin",
      "jjjj",
      "ЁЙё",
      "«Ура» — 100%…",
      everything,
      everything + everything,  // two pieces of 256 characters and more
      longName,
      huge,                                    // cut at the widest mask
      "Emoji 😀 name",                          // outside the set: the replacement box
      "Ґанна €5 ±",                            // letters and signs outside the set
      "tab\there\nnew line",                   // control characters
      std::string("nul\0inside", 10),          // U+0000
      "\xC0\xAF \xE2\x82 \xED\xA0\x80 \x80x",  // overlong, cut, surrogate, stray byte
      "\xF4\x90\x80\x80",                      // past U+10FFFF
      "\xEF\xBF\xBD\xEF\xBF\xBD",              // U+FFFD itself
      "\xE2\x80\x8B\xE2\x80\xAE rtl",          // format characters
  };
  ExpectEqual(texts);
}

TEST(BakedEquality, TheTableOnDiskIsTheCompiledOne) {
  std::ifstream in(BRANODOL_GLYPH_TABLE, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto data = glyphs::BakedGlyphData();
  ASSERT_EQ(bytes.size(), data.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin(),
                         [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
}

}  // namespace
