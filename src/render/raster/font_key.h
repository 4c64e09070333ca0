// What of a FontRequest chooses the glyphs: the Liberation family standing in for the face, the
// weight (bold or not), the cell height and the hinting. Every font engine reads a request
// through this one mapping, so two engines never disagree on which font a request means.
#pragma once

#include <string_view>

#include "render/raster/font_engine.h"

namespace raster {

struct FontKey {
  const char* family = "";  // "Liberation Sans", "Liberation Serif" or "Liberation Mono"
  bool bold = false;        // weight 600 and above
  int cell = 16;            // cell height in pixels, 1 to 1024
  FontHinting hinting = FontHinting::kMono;
};

// Serif and monospaced faces keep their kind; everything else (Arial, MS Sans Serif,
// sans-serif, unknown names) is Liberation Sans.
const char* FontFamilyFor(std::string_view face);

// Height 0 asks for the default 16-pixel cell, a negative height is taken by its size, and
// heights past 1024 are cut to it.
FontKey KeyOf(const FontRequest& request);

}  // namespace raster
