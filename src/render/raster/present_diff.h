// What a present must change in the pixels the window shows: the parts of an area where the
// frame differs from them, found in chunks of 16 pixels and copied over, so that only those
// reach the window surface and the X server (or the page's canvas).
//
// The desktop's and the page's hosts present through it; it touches no window, and its tests
// (tests/sdl/present_path_test.cpp) run headless.
#pragma once

#include <vector>

#include "render/raster/raster_ops.h"

// Copies into `shown` every 16-pixel chunk of `area` whose pixels differ in `frame`, and adds to
// `boxes` rectangles covering all that was copied: one for each band of rows that had changes,
// the bands of 16 rows joined where their boxes overlap. `area` must lie inside both surfaces.
void CopyDifferences(raster::ConstSurface frame, raster::Surface shown, const CRect& area,
                     std::vector<CRect>& boxes);

// Joins overlapping rectangles where the box around both is no larger than the two apart, so
// that pixels are compared about once and never many times more than needed. Sprites drawn
// on one spot (a ring and its half rings, a tank's hull and wheels) come out as one box.
void JoinOverlapping(std::vector<CRect>& rects);
