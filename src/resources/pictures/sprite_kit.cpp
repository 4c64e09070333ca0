// Sprite kit: reserved colours, dithering and shape helpers for the sprite painters.
#include "resources/pictures/sprite_kit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace res::paint {

namespace {

// Colours are 0x00BBGGRR. The right tank's row is the left one's with one more unit of blue, so
// 0x3366CC becomes 0x3466CC. The array size must match the list: with 29 kept and an entry
// removed, the last slot would be zero and black would become reserved.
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
  // Dropping the top byte lets 0xFF3366CC match 0x3366CC.
  color &= 0xFFFFFF;
  return std::find(kReserved.begin(), kReserved.end(), color) != kReserved.end();
}

// Tries red, then green, then blue, and returns the first step that is free. 0x3366CC has red
// 0xCC, which is at least 128, so it steps down and gives 0x3366CB. `transparent` is not masked,
// so it must be a plain 24-bit colour to match.
uint32_t Avoid(uint32_t color, uint32_t transparent) {
  color &= 0xFFFFFF;
  if (!IsReserved(color) && color != transparent) return color;
  // Step one channel by one unit, towards the middle so the step never leaves 0..255.
  for (int shift : {0, 8, 16}) {
    const int c = (color >> shift) & 0xFF;
    const int stepped = c >= 128 ? c - 1 : c + 1;
    const uint32_t candidate =
        (color & ~(0xFFu << shift)) | (static_cast<uint32_t>(stepped) << shift);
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
  // The 16 cells hold 0 to 15 once each, so thresholds run from 0.03125 to 0.96875. An amount of
  // 0.5 passes the cells 0 to 7, half of the pixels. Masking with 3 repeats the tile and also
  // works for negative coordinates.
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (kBayer[y & 3][x & 3] + 0.5) / 16.0 < amount;
}

double RoundRectDistance(double px, double py, double x0, double y0, double x1, double y1,
                         double r) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // Half sizes of the box shrunk by r; subtracting r at the end grows it back with round corners.
  // r should not exceed half the shorter side. For the box 45..61 by 33..52 with r 2.5, the centre
  // gives -5.5 - 2.5 = -8, its distance to the nearer sides.
  const double hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  const double qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - r;
}

double SmoothNoise(double x, double y, uint32_t salt) {
  // floor, unlike a plain cast, rounds down below zero too: x = -0.25 lies in cell -1 with tx
  // 0.75.
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  double tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const double top = Noise(ix, iy, salt) * (1 - tx) + Noise(ix + 1, iy, salt) * tx;
  const double bottom = Noise(ix, iy + 1, salt) * (1 - tx) + Noise(ix + 1, iy + 1, salt) * tx;
  return top * (1 - ty) + bottom * ty;
}

uint32_t FireColor(double heat) {
  struct Stop {
    double at;
    uint32_t color;
  };
  static constexpr Stop kRamp[] = {{0.0, Rgb(70, 32, 26)},    {0.18, Rgb(150, 30, 12)},
                                   {0.38, Rgb(226, 70, 14)},  {0.58, Rgb(250, 146, 22)},
                                   {0.78, Rgb(255, 214, 70)}, {1.0, Rgb(255, 250, 214)}};
  // Heat 0.28 falls between the stops 0.18 and 0.38 and mixes them half and half. Stops must rise
  // strictly, or the division breaks.
  heat = std::clamp(heat, 0.0, 1.0);
  for (size_t k = 1; k < std::size(kRamp); ++k)
    if (heat <= kRamp[k].at)
      return Avoid(Mix(kRamp[k - 1].color, kRamp[k].color,
                       (heat - kRamp[k - 1].at) / (kRamp[k].at - kRamp[k - 1].at)));
  return kRamp[std::size(kRamp) - 1].color;
}

void Stamp(Canvas& canvas, const Picture& sprite, int x, int y) {
  for (int j = 0; j < sprite.height; ++j)
    for (int i = 0; i < sprite.width; ++i)
      if (sprite.At(i, j) != 0xFFFFFF) canvas.Set(x + i, y + j, sprite.At(i, j));
}

void Rim(Canvas& canvas, uint32_t ink, double amount) {
  // Edges are judged on an untouched copy, so pixels already inked cannot affect their neighbours.
  const Canvas before = canvas;
  auto ground = [&](int x, int y) {
    const uint32_t c = before.Get(x, y);
    return c == 0xFFFFFF || c == 0xFFFFFFFF;
  };
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x)
      if (!ground(x, y) &&
          (ground(x - 1, y) || ground(x + 1, y) || ground(x, y - 1) || ground(x, y + 1)))
        canvas.Set(x, y, Mix(before.Get(x, y), ink, amount));
}

Picture MirrorX(const Picture& picture) {
  Picture out = picture;
  // Reads come from `picture`, not `out`, whose left half is already overwritten when the right
  // half needs it.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      out.pixels[static_cast<size_t>(y) * picture.width + x] = picture.At(picture.width - 1 - x, y);
  return out;
}

}  // namespace res::paint
