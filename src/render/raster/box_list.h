// Short lists of boxes that cover what was drawn: the change log, the copy record and the areas
// a frame must settle or compare.
#pragma once

#include "render/raster/colorref.h"

namespace raster {

// Adds `area` to a list of at most `max` boxes. When the list is full the last box grows around
// the new one instead: what is drawn one after the other mostly lies close together (the sparks
// of one trail, the flames of one explosion), the boxes drawn first stay as they were, and
// together they still cover everything. Returns the index of the box written.
inline int AddBox(CRect* boxes, int& count, int max, const CRect& area) {
  if (count < max) {
    boxes[count] = area;
    return count++;
  }
  boxes[count - 1] = boxes[count - 1].Union(area);
  return count - 1;
}

// The most boxes a frame's changes are told in, or settled in: each is compared or redrawn on
// its own.
constexpr int kMaxFrameBoxes = 48;

}  // namespace raster
