// The glyph table's reader refuses what it cannot trust (wrong magic or version, a table cut
// anywhere, counts past what is left, impossible headers, unsorted kerning) with a reason, and a
// table it accepts draws without reading out of bounds. The engine's choice of a font for a
// request the table lacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "render/glyphs/baked_font_engine.h"
#include "render/glyphs/baked_glyph_data.h"
#include "render/glyphs/glyph_table.h"
#include "text/glyph_set.h"

namespace {

std::vector<uint8_t> Baked() {
  const auto data = glyphs::BakedGlyphData();
  return {data.begin(), data.end()};
}

std::string ErrorOf(const std::vector<uint8_t>& bytes) {
  std::string error;
  EXPECT_FALSE(glyphs::ParseGlyphTable(bytes, &error).has_value());
  return error;
}

TEST(GlyphTable, BakedTableReadsAndWritesBackTheSame) {
  std::string error;
  const auto table = glyphs::ParseGlyphTable(glyphs::BakedGlyphData(), &error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(glyphs::SerializeGlyphTable(*table), Baked());
  std::printf("glyph table: %zu bytes, %zu fonts\n", Baked().size(), table->fonts.size());
}

TEST(GlyphTable, RefusesATableCutAnywhere) {
  const std::vector<uint8_t> bytes = Baked();
  // Every length near the start and the end, and a spread through the middle.
  std::vector<size_t> lengths;
  for (size_t n = 0; n < 64; ++n) lengths.push_back(n);
  for (size_t n = 64; n < bytes.size(); n += 331) lengths.push_back(n);
  for (size_t n = bytes.size() - 64; n < bytes.size(); ++n) lengths.push_back(n);
  for (size_t n : lengths) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
    EXPECT_FALSE(ErrorOf(cut).empty()) << "cut at " << n;
  }
}

TEST(GlyphTable, RefusesBrokenHeaders) {
  const std::vector<uint8_t> good = Baked();
  struct Case {
    const char* name;
    size_t offset;
    uint8_t value;
  };
  // Offsets of the header: magic 0-3, version 4-5, font count 6-9, then the first font: family
  // length 10, family, bold, hinting, cell, height, ascent, glyph count, kerning count.
  const size_t family = good[10];
  const size_t font = 11 + family;
  const Case cases[] = {
      {"magic", 0, 'X'},
      {"version", 4, 9},
      {"no fonts", 6, 0},
      {"too many fonts", 9, 0x7F},
      {"long family", 10, 200},
      {"bold flag", font, 2},
      {"hinting", font + 1, 7},
      {"cell zero", font + 2, 0},
      {"glyph count", font + 8, 3},
      {"kerning count", font + 13, 0x7F},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    bytes[c.offset] = c.value;
    if (c.offset == font + 2) bytes[font + 3] = 0;  // the whole cell height zero
    EXPECT_FALSE(ErrorOf(bytes).empty()) << c.name;
  }
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_EQ(ErrorOf(longer), "bytes after the glyph table's last font");
}

TEST(GlyphTable, RefusesKerningOutOfOrderOrOutsideTheSet) {
  auto table = *glyphs::ParseGlyphTable(glyphs::BakedGlyphData(), nullptr);
  auto& kernings = table.fonts[0].kernings;
  ASSERT_GE(kernings.size(), 2u);
  std::swap(kernings[0], kernings[1]);
  EXPECT_EQ(ErrorOf(glyphs::SerializeGlyphTable(table)), "a font's kerning pairs are out of order");
  std::swap(kernings[0], kernings[1]);
  kernings.back().second = static_cast<uint16_t>(text::GlyphSet().size());
  EXPECT_EQ(ErrorOf(glyphs::SerializeGlyphTable(table)),
            "a kerning pair names a glyph outside the set");
}

// Whatever a damaged table still parses to, drawing with it stays inside its masks (the
// sanitizer build checks the reads).
TEST(GlyphTable, DamagedTablesThatParseDrawSafely) {
  const std::vector<uint8_t> good = Baked();
  std::mt19937 random(7);
  int parsed = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes = good;
    for (int flips = 0; flips < 4; ++flips) {
      bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    }
    auto table = glyphs::ParseGlyphTable(bytes, nullptr);
    if (!table) continue;
    ++parsed;
    glyphs::BakedFontEngine engine(std::move(*table));
    for (const glyphs::Font& f : engine.Table().fonts) {
      const TextMask mask =
          engine.Render(FontRequest{f.family, f.cell, f.bold ? 700 : 400}, "Жук AV jy «№»");
      EXPECT_EQ(mask.bits.size(), static_cast<size_t>(mask.width) * mask.height);
    }
  }
  EXPECT_GT(parsed, 0);
}

TEST(BakedFontEngine, ATableWithoutFontsDrawsNothing) {
  glyphs::BakedFontEngine engine(glyphs::GlyphTable{});
  const TextMask mask = engine.Render(DefaultFont(), "Танк");
  EXPECT_EQ(mask.width, 0);
  EXPECT_TRUE(mask.bits.empty());
}

TEST(BakedFontEngine, ChoosesTheNearestBakedFont) {
  glyphs::BakedFontEngine engine(*glyphs::ParseGlyphTable(glyphs::BakedGlyphData(), nullptr));
  struct Case {
    FontRequest request;
    const char* family;
    bool bold;
    int cell;
  };
  const Case cases[] = {
      {{"sans-serif", 16, 700}, "Liberation Sans", true, 16},
      {{"Arial", -16, 700}, "Liberation Sans", true, 16},  // a negative height by its size
      {{"Arial", 0, 700}, "Liberation Sans", true, 16},    // the default height
      {{"Arial", 40, 900}, "Liberation Sans", true, 16},   // the only bold one
      {{"MS Sans Serif", 13, 400}, "Liberation Sans", false, 13},
      {{"MS Sans Serif", 26, 400, FontHinting::kLight}, "Liberation Sans", false, 30},
      {{"Arial", 21, 400}, "Liberation Sans", false, 13},  // 8 cells from 13, 9 from 30
      {{"Arial", 22, 400}, "Liberation Sans", false, 30},
      {{"Times New Roman", 15, 400}, "Liberation Sans", true, 16},  // no serif: nearest of all
  };
  for (const Case& c : cases) {
    const glyphs::Font& f = engine.FontFor(c.request);
    EXPECT_EQ(f.family, c.family) << c.request.face << " " << c.request.height;
    EXPECT_EQ(f.bold, c.bold) << c.request.face << " " << c.request.height;
    EXPECT_EQ(f.cell, c.cell) << c.request.face << " " << c.request.height;
    EXPECT_EQ(engine.Render(c.request, "Ab").height, c.cell);
  }
}

}  // namespace
