// Sprite kit: reserved colours, dithering and shape helpers for the sprite painters.
#include "resources/pictures/sprite_kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace res::paint {

namespace {

constexpr std::array<uint32_t, 29> kReserved = {
    // Left tank, right tank.
    0x003366, 0x171717, 0x666699, 0x669966, 0xCCFFCC, 0x3366CC,  //
    0x013366, 0x181717, 0x676699, 0x679966, 0xCDFFCC, 0x3466CC,  //
    // Block of flats, tree.
    0x222222, 0xFFECCC, 0x00CCFF, 0x0066FF, 0xC0C0C0,  //
    0x0969C1, 0x00FF00, 0x009900, 0x111111,            //
    // Laser, its two mirror colours, the crosshair pen.
    0xC00000, 0x8020E0, 0xC04000, 0x406000,  //
    // Name labels: text and box of both players.
    0xFFFFFA, 0x5A5A32, 0x7800C8, 0x00E7DC};

}  // namespace

bool IsReserved(uint32_t color) {
  color &= 0xFFFFFF;
  return std::find(kReserved.begin(), kReserved.end(), color) != kReserved.end();
}

uint32_t Avoid(uint32_t color, uint32_t transparent) {
  color &= 0xFFFFFF;
  if (!IsReserved(color) && color != transparent) return color;
  // Step one channel by one unit, towards the middle so the step never leaves 0..255.
  for (int shift : {0, 8, 16}) {
    const int c = (color >> shift) & 0xFF;
    const int stepped = c >= 128 ? c - 1 : c + 1;
    const uint32_t candidate = (color & ~(0xFFu << shift)) | (static_cast<uint32_t>(stepped) << shift);
    if (!IsReserved(candidate) && candidate != transparent) return candidate;
  }
  return color ^ 0x020202;  // unreachable with the present list; still a different colour
}

void Finish(Canvas& canvas, uint32_t transparent) {
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      const uint32_t c = canvas.Get(x, y);
      if (c != transparent && IsReserved(c)) canvas.Set(x, y, Avoid(c, transparent));
    }
}

bool Dither(int x, int y, double amount) {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (kBayer[y & 3][x & 3] + 0.5) / 16.0 < amount;
}

double RoundRectDistance(double px, double py, double x0, double y0, double x1, double y1,
                         double r) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  const double qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - r;
}

Picture MirrorX(const Picture& picture) {
  Picture out = picture;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      out.pixels[static_cast<size_t>(y) * picture.width + x] = picture.At(picture.width - 1 - x, y);
  return out;
}

}  // namespace res::paint
