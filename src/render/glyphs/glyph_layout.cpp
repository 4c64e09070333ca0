/*
 * Turns UTF-8 into a one-byte-per-pixel mask in two stages. LayOutText decodes a run of characters
 * into glyph indices, LayOutPiece gives that run a mask of its own, and the finished masks are
 * then copied side by side into one of the font's cell height. Indices come from
 * text::GlyphSetIndex, so a font's glyphs must be stored in the order of the glyph set.
 */
#include "render/glyphs/glyph_layout.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/raster/text_limits.h"
#include "text/glyph_set.h"
#include "text/utf8.h"

namespace glyphs {
namespace {

// Binary search, so the pairs must be sorted by first, then second, as ParseGlyphTable enforces. A
// pair not listed kerns by 0.
int32_t KerningOf(const Font& font, uint16_t first, uint16_t second) {
  const auto found =
      std::lower_bound(font.kernings.begin(), font.kernings.end(), Kerning{first, second, 0},
                       [](const Kerning& a, const Kerning& b) {
                         return a.first != b.first ? a.first < b.first : a.second < b.second;
                       });
  if (found == font.kernings.end() || found->first != first || found->second != second) return 0;
  return found->delta;
}

// 26.6 to whole pixels, rounding down as FreeType's FLOOR does.
int Floor(int64_t v) {
  // The shift also floors negative positions: 100 gives 1 and -1 gives -1, where dividing -1 by 64
  // would give 0.
  return static_cast<int>(v >> 6);
}

struct Placed {
  const Glyph* glyph;
  int penX;  // whole pixels
};

// One piece as its own mask (width 0 when it has nothing to show).
TextMask LayOutPiece(const Font& font, const std::vector<uint16_t>& indices) {
  std::vector<Placed> placed;
  placed.reserve(indices.size());
  int64_t x = 0;
  int minX = 0, maxX = 0, minY = 0, maxY = font.height;
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= font.glyphs.size()) continue;  // a font made by hand, not by the parser
    const Glyph& g = font.glyphs[indices[i]];
    const int penX = Floor(x);
    x += g.advance;
    if (i + 1 < indices.size()) x += KerningOf(font, indices[i], indices[i + 1]);
    const int left = penX + g.boxLeft;
    const int top = font.ascent - g.boxTop;
    minX = std::min(minX, left);
    maxX = std::max(maxX, left + g.boxWidth);
    minY = std::min(minY, top);
    maxY = std::max(maxY, top + g.boxRows);
    placed.push_back({&g, penX});
  }
  // A trailing space may have no box, yet its advance still widens the piece.
  maxX = std::max(maxX, Floor(x));
  TextMask mask;
  mask.width = maxX - minX;
  mask.height = maxY - minY;
  if (mask.width <= 0 || mask.height <= 0) return TextMask{};
  mask.bits.assign(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height), 0);
  // The shift is known only once every box has been measured, hence the second loop. A leftmost
  // box at -2 makes startX 2 and moves all glyphs right by 2.
  const int startX = -minX, startY = -minY;
  for (const Placed& p : placed) {
    const Glyph& g = *p.glyph;
    if (g.ink.size() != static_cast<size_t>(g.inkWidth) * g.inkRows) continue;
    for (int row = 0; row < g.inkRows; ++row) {
      const int y = startY + g.inkY + row;
      if (y < 0 || y >= mask.height) continue;
      for (int col = 0; col < g.inkWidth; ++col) {
        const int px = startX + p.penX + g.inkX + col;
        if (px < 0 || px >= mask.width) continue;
        // Only inked pixels are written, so a glyph's blank ones never erase a neighbour it
        // overlaps.
        if (g.ink[static_cast<size_t>(row) * g.inkWidth + col] != 0) {
          mask.bits[static_cast<size_t>(y) * mask.width + px] = 1;
        }
      }
    }
  }
  return mask;
}

}  // namespace

TextMask LayOutText(const Font& font, std::string_view utf8) {
  using raster::kMaxTextWidth;
  std::vector<TextMask> pieces;
  int width = 0;
  size_t pos = 0;
  std::vector<uint16_t> indices;
  while (pos < utf8.size() && width < kMaxTextWidth) {
    indices.clear();
    for (size_t count = 0; count < raster::kPieceCodePoints && pos < utf8.size(); ++count) {
      // Decode moves pos past what it read; both loops rely on that to end.
      const char32_t cp = text::ToGlyphSet(utf8::Decode(utf8, pos));
      indices.push_back(static_cast<uint16_t>(text::GlyphSetIndex(cp)));
    }
    TextMask piece = LayOutPiece(font, indices);
    if (piece.width == 0) continue;
    width += piece.width;
    pieces.push_back(std::move(piece));
  }
  TextMask mask;
  mask.height = font.cell;
  mask.width = std::min(width, kMaxTextWidth);
  mask.bits.assign(static_cast<size_t>(mask.width) * static_cast<size_t>(font.cell), 0);
  int x = 0;
  for (const TextMask& piece : pieces) {
    // Clips the last piece at the width limit; rows below a shorter piece stay 0.
    const int columns = std::min(piece.width, mask.width - x);
    const int rows = std::min(piece.height, font.cell);
    for (int y = 0; y < rows; ++y) {
      const uint8_t* in = piece.bits.data() + static_cast<size_t>(y) * piece.width;
      std::copy(in, in + columns, mask.bits.data() + static_cast<size_t>(y) * mask.width + x);
    }
    x += columns;
    if (x >= mask.width) break;
  }
  return mask;
}

}  // namespace glyphs
