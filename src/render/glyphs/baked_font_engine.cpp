/*
 * Answers a text request by ranking the table's fonts against it and handing the closest one to
 * LayOutText. The shared engine parses the compiled-in bytes on its first use, and a parse error
 * ends the process there, so no caller gets null.
 */
#include "render/glyphs/baked_font_engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

#include "render/glyphs/baked_glyph_data.h"
#include "render/glyphs/glyph_layout.h"
#include "render/raster/font_key.h"

namespace glyphs {

BakedFontEngine::BakedFontEngine(GlyphTable table) : table_(std::move(table)) {}

const Font& BakedFontEngine::FontFor(const FontRequest& request) const {
  const raster::FontKey key = raster::KeyOf(request);
  const Font* best = nullptr;
  // Lower ranks first: another family or weight, another hinting, then the distance in cells.
  std::tuple<bool, bool, int, int> bestRank;
  for (const Font& f : table_.fonts) {
    // Tuples compare from the left, and false sorts before true. Asked for cell 20 with 18 and 22
    // baked, both are 2 away, and the last element picks 18.
    const std::tuple<bool, bool, int, int> rank{f.family != key.family || f.bold != key.bold,
                                                f.hinting != key.hinting,
                                                std::abs(f.cell - key.cell), f.cell};
    if (best == nullptr || rank < bestRank) {
      best = &f;
      bestRank = rank;
    }
  }
  static const Font kNone;  // a table made by hand without fonts: nothing to draw
  return best != nullptr ? *best : kNone;
}

TextMask BakedFontEngine::Render(const FontRequest& request, std::string_view utf8) {
  return LayOutText(FontFor(request), utf8);
}

IFontEngine* SharedBakedFontEngine() {
  // Built once, on the first call; the static keeps ownership, so callers must not delete the
  // pointer.
  static BakedFontEngine engine = [] {
    std::string error;
    auto table = ParseGlyphTable(BakedGlyphData(), &error);
    if (!table) {
      std::fprintf(stderr, "branodol: the built-in glyph table is broken: %s\n", error.c_str());
      std::fflush(nullptr);
      std::abort();
    }
    return BakedFontEngine(std::move(*table));
  }();
  return &engine;
}

}  // namespace glyphs
