// The baked glyph table: for each font request the game draws, the glyphs of the glyph set as
// the desktop engine renders them, and what its layout needs to place them exactly where the
// desktop engine does (26.6 fixed-point advances, the shaper's kerning, each glyph's box).
//
// The bytes are little-endian: "BGLY", a version, then the fonts. ParseGlyphTable checks every
// count and size against what is left, so a corrupt or truncated table is refused with a reason,
// never read past its end.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/raster/font_engine.h"

namespace glyphs {

struct Glyph {
  int32_t advance = 0;  // the pen's advance in 1/64 pixel, kerning aside
  // The box the layout measures the line with, as SDL_ttf's glyph metrics give it: its left edge
  // from the pen, its top above the baseline, its size.
  int16_t boxLeft = 0, boxTop = 0;
  uint16_t boxWidth = 0, boxRows = 0;
  // The set pixels: a box at (inkX, inkY) from the pen and the line's top, row by row.
  int16_t inkX = 0, inkY = 0;
  uint16_t inkWidth = 0, inkRows = 0;
  std::vector<uint8_t> ink;  // inkWidth * inkRows, 1 where set
};

struct Kerning {
  uint16_t first = 0, second = 0;  // places in the glyph set
  int32_t delta = 0;               // added to the first glyph's advance, 1/64 pixel
};

struct Font {
  std::string family;  // as raster::FontKey names it
  bool bold = false;
  FontHinting hinting = FontHinting::kMono;
  int cell = 0;                   // the cell height asked for: the mask's height
  int height = 0;                 // the font's own height (at most the cell)
  int ascent = 0;                 // baseline below the line's top
  std::vector<Glyph> glyphs;      // one per glyph-set character, in the set's order
  std::vector<Kerning> kernings;  // sorted by (first, second), no zero deltas
};

struct GlyphTable {
  std::vector<Font> fonts;
};

std::vector<uint8_t> SerializeGlyphTable(const GlyphTable& table);
// The table, or nullopt with the reason in `error`.
std::optional<GlyphTable> ParseGlyphTable(std::span<const uint8_t> bytes, std::string* error);

}  // namespace glyphs
