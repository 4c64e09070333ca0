// Limits every font engine keeps alike, so that their masks of one long text agree.
#pragma once

#include <cstddef>

namespace raster {

// A text is cut off at this advance: no surface of the game is a tenth as wide, and the cut keeps
// a pathological string from asking for gigabytes of mask.
inline constexpr int kMaxTextWidth = 1 << 16;
// Long texts are laid out in pieces of this many code points, side by side: each piece is shaped
// on its own, so no kerning joins the last character of one to the first of the next.
inline constexpr size_t kPieceCodePoints = 256;

}  // namespace raster
