// Lays out one line of text from a baked font the way the desktop engine (SDL_ttf 2.20 shaping
// with HarfBuzz, solid rendering) does, so the two masks are equal byte for byte.
//
// The model, piece by piece of raster::kPieceCodePoints characters: the pen starts at 0 in 1/64
// pixel and moves by each glyph's advance plus the kerning with the next glyph of the piece;
// every glyph's box sits at floor(pen) + its left edge and ascent - its top. The piece is as wide
// as its boxes and the final pen reach, and as high as its boxes and the font's height; a box
// left of 0 or above the top moves the whole piece right or down. Pieces stand side by side,
// their rows cut to the cell.
#pragma once

#include <string_view>

#include "render/glyphs/glyph_table.h"
#include "render/raster/font_engine.h"

namespace glyphs {

// Characters outside the glyph set, U+0000 and broken UTF-8 are laid out as U+FFFD.
TextMask LayOutText(const Font& font, std::string_view utf8);

}  // namespace glyphs
