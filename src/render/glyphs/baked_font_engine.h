// BakedFontEngine: an IFontEngine that draws from a baked glyph table, with no font library, so
// it builds for the web page. For the requests the table was baked for its masks equal the
// desktop engine's byte for byte; characters outside the glyph set draw U+FFFD's box on both.
//
// A request the table lacks is drawn with the nearest baked font: the same family and weight,
// the same hinting when there is one, the closest cell height (the smaller of two equally
// close); with no font of that family and weight, the closest cell of any. Its masks then have
// that font's cell height, not the one asked for.
#pragma once

#include <span>
#include <string>

#include "render/glyphs/glyph_table.h"
#include "render/raster/font_engine.h"

namespace glyphs {

class BakedFontEngine final : public IFontEngine {
 public:
  // Usually a table ParseGlyphTable read; one without fonts draws empty masks.
  explicit BakedFontEngine(GlyphTable table);

  TextMask Render(const FontRequest& request, std::string_view utf8) override;

  // The font a request is drawn with.
  const Font& FontFor(const FontRequest& request) const;
  const GlyphTable& Table() const { return table_; }

 private:
  GlyphTable table_;
};

// The engine over the table compiled into the program. A table that does not parse stops the
// process with a message naming the fault: the build baked it, so that is a broken build.
IFontEngine* SharedBakedFontEngine();

}  // namespace glyphs
