// The glyph table bake_glyphs wrote at build time, compiled into the program as bytes.
#pragma once

#include <cstdint>
#include <span>

namespace glyphs {

std::span<const uint8_t> BakedGlyphData();

}  // namespace glyphs
