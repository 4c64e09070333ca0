/*
 * Reduces a font request to what picks its glyphs: the face is looked up whole, ignoring case, in
 * a small alias table, and weight and height become a bold flag and a bounded cell size.
 */
#include "render/raster/font_key.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace raster {
namespace {

constexpr int kDefaultCellHeight = 16;
constexpr int kMaxCellHeight = 1024;

}  // namespace

// Returns string literals, so a FontKey can keep the pointer without owning it.
const char* FontFamilyFor(std::string_view face) {
  struct Family {
    std::string_view face;  // lower case
    const char* family;
  };
  static constexpr Family kFamilies[] = {
      {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
      {"serif", "Liberation Serif"},           {"liberation serif", "Liberation Serif"},
      {"courier new", "Liberation Mono"},      {"courier", "Liberation Mono"},
      {"monospace", "Liberation Mono"},        {"liberation mono", "Liberation Mono"},
  };
  std::string lower(face);
  // std::tolower is undefined for negative values, which non-ASCII bytes are where char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Family& f : kFamilies) {
    if (f.face == lower) return f.family;
  }
  return "Liberation Sans";
}

FontKey KeyOf(const FontRequest& request) {
  FontKey key;
  key.family = FontFamilyFor(request.face);
  key.bold = request.weight >= 600;
  if (request.height == 0) {
    key.cell = kDefaultCellHeight;
  } else {
    // Widened before negating because -INT_MIN overflows int: -2147483648 becomes 2147483648, then
    // 1024.
    const int64_t size = request.height < 0 ? -int64_t{request.height} : request.height;
    key.cell = static_cast<int>(std::min<int64_t>(size, kMaxCellHeight));
  }
  key.hinting = request.hinting;
  return key;
}

}  // namespace raster
