// Sprite kit: the helpers the small pictures share on top of Canvas. It keeps the free-colour
// sprites clear of every colour the game's pixel tests read, gives an RGB notation for authoring,
// ordered dithering for pictures limited to a few exact colours, and soft-shape distances.
#pragma once

#include <cstdint>

#include "resources/pictures/canvas.h"
#include "resources/pictures/picture.h"

namespace res::paint {

// 0x00BBGGRR from the usual red, green, blue order (authoring reads better that way).
constexpr uint32_t Rgb(int r, int g, int b) {
  return static_cast<uint32_t>(r & 0xFF) | (static_cast<uint32_t>(g & 0xFF) << 8) |
         (static_cast<uint32_t>(b & 0xFF) << 16);
}

// True for a colour some game rule reads back from the screen (the tank, house and tree sets, the
// laser and its mirror bars, the crosshair pen and the name labels): a free-colour sprite must
// not hold it, or a shell or beam would take the sprite for that object.
bool IsReserved(uint32_t color);

// The nearest colour (one unit off in one channel) that is neither reserved nor `transparent`.
uint32_t Avoid(uint32_t color, uint32_t transparent = 0xFFFFFF);

// Moves every pixel of a free-colour sprite off the reserved colours; pixels that are exactly
// `transparent` are left as the see-through ones.
void Finish(Canvas& canvas, uint32_t transparent = 0xFFFFFF);

// Ordered 4 x 4 dithering: true when the pixel takes the second colour of a blend of `amount`
// (0 none, 1 all). Gives flat-colour pictures their shading without new colours.
bool Dither(int x, int y, double amount);

// Signed distance from a pixel centre (px, py) to a rounded rectangle [x0, x1] x [y0, y1] with
// corner radius r: negative inside, in pixels.
double RoundRectDistance(double px, double py, double x0, double y0, double x1, double y1,
                         double r);

// Smooth value noise in [0, 1): bilinear between the lattice values of Noise.
double SmoothNoise(double x, double y, uint32_t salt);

// Fire colour for a heat from 0 (dull red smoke) to 1 (white-hot core); free colours only.
uint32_t FireColor(double heat);

// Copies every pixel of `sprite` that is not white onto the canvas at (x, y).
void Stamp(Canvas& canvas, const Picture& sprite, int x, int y);

// Paints a dark, one-pixel rim on the inner side of every edge between a painted pixel and the
// white ground, blending the painted colour `amount` of the way to `ink`.
void Rim(Canvas& canvas, uint32_t ink, double amount);

// The picture flipped left to right.
Picture MirrorX(const Picture& picture);

}  // namespace res::paint
