// Lettering: a small stroke alphabet for the words painted into pictures (headings, pop-ups).
// Glyphs are centre lines on a grid ten units tall; writing adds round-capped strokes to a mask,
// so the words can then be filled, outlined and shaded like any other shape. Only the letters
// the pictures need exist; any other character advances like a space.
#pragma once

#include <string_view>

#include "resources/pictures/scene_kit.h"

namespace res::paint::letters {

struct Style {
  double height = 40;     // cap height in pixels
  double weight = 1.5;    // stroke width in grid units (the cap height is 10 units)
  double tracking = 1.6;  // extra space between letters in grid units
  double slant = 0.0;     // horizontal shift per unit of height, to the right at the top
};

// Width in pixels of the text as Write would set it.
double Measure(std::u32string_view text, const Style& style);
// Adds the strokes of the text to the mask with the top-left of the first cap at (x, y).
// Returns the x just past the last letter.
double Write(kit::Mask& mask, std::u32string_view text, double x, double y, const Style& style);

// How written ink is painted: a fill graded from top to bottom, a rim of light along the upper
// edges, a dark outline around the letters and a soft drop shadow under them.
struct Ink {
  kit::Rgb top, bottom;  // fill at the top and the bottom row of the ink
  kit::Rgb rim;          // light on the upper edges
  uint32_t outline = 0x000000;
  double outlineWidth = 2;  // 0 = none
  uint32_t shadow = 0x000000;
  int shadowDx = 3, shadowDy = 3;
  double shadowOpacity = 0.0;  // 0 = none; the shadow only falls on painted ground
};
void Paint(Canvas& canvas, const kit::Mask& ink, const Ink& style);

}  // namespace res::paint::letters
