// The pictures baked into the program when it is built. The build paints them with the very
// painters the program has (tools/bake_picture.cpp) and stores them as PNG inside the binary,
// so the program decodes each in a few tens of milliseconds instead of painting it for a good
// part of a second, and needs none of the painters' scratch memory for them. The scenes are
// baked: the title is needed the moment the window opens, the battlefield when a match starts
// straight away, the statistics panels are the largest of the rest.
#pragma once

#include "resources/picture.h"

namespace res::baked {

// Each is, pixel for pixel, what its painter in painters.h paints.
Picture Title();              // 202
Picture Field();              // 218
Picture StatsPanel();         // 230
Picture StatsPanelEnglish();  // 233

}  // namespace res::baked
