// What a present must change in the pixels the window shows: the parts of an area where the
// frame differs from them, found in chunks of 16 pixels and copied over, so that only those
// reach the window surface and the X server.
//
// It lives beside the SDL host because only the host's present uses it; it touches no SDL and no
// window, and its tests (tests/sdl/present_path_test.cpp) run headless.
#pragma once

#include <vector>

#include "render/raster/raster_ops.h"

// Copies into `shown` every 16-pixel chunk of `area` whose pixels differ in `frame`, and adds to
// `boxes` rectangles covering all that was copied: one for each band of rows that had changes,
// the bands of 16 rows joined where their boxes overlap. `area` must lie inside both surfaces.
void CopyDifferences(raster::ConstSurface frame, raster::Surface shown, const CRect& area,
                     std::vector<CRect>& boxes);
