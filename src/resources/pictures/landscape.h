// Landscape: the pieces of countryside the battlefield and the title scene share: graded skies,
// clouds, ridges of hills, a distant village, fire and smoke. Each piece paints straight onto a
// canvas; its colours are free, so callers take the game's reserved colours out afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "resources/pictures/scene_kit.h"

namespace res::paint::land {

struct Stop {
  double y;
  kit::Rgb colour;
};

// Vertical gradient through the stops (sorted by y), dithered, over the rows [y0, y1).
void Gradient(Canvas& canvas, int y0, int y1, const std::vector<Stop>& stops, uint32_t salt);

struct CloudLook {
  kit::Rgb lit, shade;  // sunny tops, shaded bellies
  double cell = 120;    // size of the cloud masses
  double cover = 0.55;  // density threshold: higher, fewer clouds
  double opacity = 0.9;
};
// Soft clouds over the box, fading out towards its top and bottom.
void Clouds(Canvas& canvas, int x0, int y0, int x1, int y1, const CloudLook& look, uint32_t salt);

// A ridge filled from its wavy crest at about `crest` (varying by `rise`) down to `bottom`;
// `colour(x, y, depth)` colours it, depth being the distance below the crest in pixels.
using DepthColour = std::function<uint32_t(int x, int y, double depth)>;
void Ridge(Canvas& canvas, double crest, double rise, double cell, int bottom,
           const DepthColour& colour, uint32_t salt);

// Little houses, poplars and, if asked, a church with an onion dome along `ground`, between x0 and
// x1, at `scale` (1 = about 20 px high houses), blended towards `haze` by `distance` (0 near, 1
// gone).
void Village(Canvas& canvas, double x0, double x1, double ground, double scale, kit::Rgb haze,
             double distance, bool church, uint32_t salt);

// Flames rising from a base line (centre x, y, width) to about `height`, with a glow around them.
void Fire(Canvas& canvas, double x, double y, double width, double height, uint32_t salt);

// A column of smoke through the points; each point carries the column's radius there and the
// smoke's darkness (0 light grey, 1 black-brown). Opacity scales the whole column.
struct Puff {
  double x, y, radius, darkness;
};
void Smoke(Canvas& canvas, const std::vector<Puff>& column, double opacity, uint32_t salt);

}  // namespace res::paint::land
