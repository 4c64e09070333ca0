// The block of flats (picture 189). Every pixel is one of the house's five hit-test colours or
// the see-through white, so its shading is ordered dithering between those five: grey concrete,
// near-black edges and shadows, orange frames, pale-blue glass, a yellow door strip.
#include <cmath>

#include "resources/pictures/canvas.h"
#include "resources/pictures/painters.h"
#include "resources/pictures/sprite_kit.h"

namespace res::paint {
namespace {

constexpr uint32_t kDark = 0x222222;
constexpr uint32_t kGlass = 0xFFECCC;
constexpr uint32_t kYellow = 0x00CCFF;
constexpr uint32_t kOrange = 0x0066FF;
constexpr uint32_t kGrey = 0xC0C0C0;
constexpr uint32_t kWhite = 0xFFFFFF;

constexpr int kWidth = 238, kHeight = 317;
constexpr int kTop = 44;                // first row of the front face
constexpr int kLeft = 4, kRight = 191;  // front face columns, inclusive
constexpr int kSideEnd = 233;           // last column of the receding side face
constexpr double kRise = 16.0;          // how far the side face's top climbs to the back

// Row where the side face starts at column x (it climbs towards the back).
int SideTop(int x) {
  return kTop - static_cast<int>(std::lround((x - kRight) * kRise / (kSideEnd - kRight)));
}

void Box(Canvas& c, int x, int y, int w, int h, uint32_t color) {
  c.FillRect(x, y, w, h, color);
}

void Frame(Canvas& c, int x, int y, int w, int h, int t, uint32_t color) {
  Box(c, x, y, w, t, color);
  Box(c, x, y + h - t, w, t, color);
  Box(c, x, y, t, h, color);
  Box(c, x + w - t, y, t, h, color);
}

// Darkens a box by dithering near-black over whatever is not white there.
void Shadow(Canvas& c, int x, int y, int w, int h, double amount) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (c.Get(i, j) != kWhite && c.Get(i, j) != 0xFFFFFFFF && Dither(i, j, amount))
        c.Set(i, j, kDark);
}

// A shadow that fades out downwards over `h` rows.
void FadingShadow(Canvas& c, int x, int y, int w, int h, double from) {
  for (int j = 0; j < h; ++j) Shadow(c, x, y + j, w, 1, from * (1.0 - static_cast<double>(j) / h));
}

void Window(Canvas& c, int x, int y, int w, int h, bool lit) {
  Frame(c, x - 1, y - 1, w + 2, h + 2, 1, kDark);
  Frame(c, x, y, w, h, 4, kOrange);
  const int gx = x + 4, gy = y + 4, gw = w - 8, gh = h - 8;
  Box(c, gx, gy, gw, gh, kGlass);
  if (lit) {
    // Drawn curtains in a lit room: yellow drapes with dark folds.
    for (int side = 0; side < 2; ++side) {
      const int cx = side == 0 ? gx : gx + gw - 11;
      Box(c, cx, gy, 11, gh, kYellow);
      for (int k = 2; k < 11; k += 4) Box(c, cx + k, gy + 3, 1, gh - 3, kOrange);
    }
    Box(c, gx, gy, gw, 3, kYellow);
  } else {
    // The sky mirrored in the pane: soft diagonal streaks.
    for (int j = gy; j < gy + gh; ++j)
      for (int i = gx; i < gx + gw; ++i) {
        const double band = std::fmod((i - gx) + (j - gy) * 0.8, 40.0);
        if (band > 8 && band < 16 && Dither(i, j, 0.4)) c.Set(i, j, kGrey);
        if (band > 19 && band < 21 && Dither(i, j, 0.5)) c.Set(i, j, kGrey);
      }
  }
  // The recess shadow of the frame on the glass.
  Shadow(c, gx, gy, gw, 2, 0.55);
  Shadow(c, gx, gy + 2, 2, gh - 2, 0.55);
  // Mullion and transom, with their own shadow line.
  const int mx = gx + gw / 2 - 1, ty = gy + gh / 3;
  Box(c, mx, gy, 3, gh, kOrange);
  Box(c, mx + 3, gy + 1, 1, gh - 1, kDark);
  Box(c, gx, ty, gw, 3, kOrange);
  Box(c, gx, ty + 3, gw, 1, kDark);
  Box(c, mx, ty, 3, 3, kOrange);
  // Sill with its shadow on the wall.
  Box(c, x - 4, y + h, w + 8, 3, kGrey);
  Frame(c, x - 4, y + h, w + 8, 3, 1, kDark);
  FadingShadow(c, x - 3, y + h + 3, w + 7, 5, 0.6);
}

void Balcony(Canvas& c, int x, int y, int w) {
  constexpr int kHigh = 16;
  Box(c, x, y, w, kHigh, kOrange);
  Frame(c, x, y, w, kHigh, 1, kDark);
  Box(c, x, y, w, 3, kDark);  // the hand rail
  Box(c, x + 1, y + 1, w - 2, 1, kOrange);
  for (int i = x + 4; i < x + w - 2; i += 5) Box(c, i, y + 3, 1, kHigh - 4, kDark);
  // The slab's shadow falls on the wall below.
  FadingShadow(c, x + 2, y + kHigh, w - 2, 8, 0.7);
}

void Door(Canvas& c) {
  constexpr int kX = 82, kY = 220, kW = 32;
  // Canopy over the entrance.
  Box(c, kX - 10, kY - 12, kW + 20, 7, kOrange);
  Frame(c, kX - 10, kY - 12, kW + 20, 7, 1, kDark);
  Box(c, kX - 10, kY - 12, kW + 20, 2, kDark);
  FadingShadow(c, kX - 8, kY - 5, kW + 16, 5, 0.8);
  // The door strip: two yellow leaves with glass, running down past the picture's foot.
  Box(c, kX - 2, kY, kW + 4, kHeight - kY, kDark);
  Box(c, kX, kY + 2, kW, kHeight - kY, kYellow);
  Box(c, kX + kW / 2 - 1, kY + 2, 2, kHeight - kY, kDark);
  for (int leaf = 0; leaf < 2; ++leaf) {
    const int gx = kX + 4 + leaf * (kW / 2), gw = kW / 2 - 8;
    Box(c, gx - 1, kY + 9, gw + 2, 36, kDark);
    Box(c, gx, kY + 10, gw, 34, kGlass);
    Shadow(c, gx, kY + 10, gw, 2, 0.6);
    Box(c, leaf == 0 ? kX + kW / 2 - 5 : kX + kW / 2 + 3, kY + 52, 2, 8, kDark);  // handles
  }
  Shadow(c, kX, kY + 2, kW, 3, 0.7);  // under the lintel
  // A lamp beside the door.
  Box(c, kX + kW + 8, kY + 6, 5, 7, kDark);
  Box(c, kX + kW + 9, kY + 7, 3, 5, kYellow);
}

void Roof(Canvas& c) {
  // The flat roof seen from a little above.
  c.FillPolygon({{kLeft, kTop + 0.5},
                 {kRight + 1.0, kTop + 0.5},
                 {kSideEnd + 1.0, kTop - kRise + 0.5},
                 {kLeft + (kSideEnd - kRight) + 0.0, kTop - kRise + 0.5}},
                kGrey);
  for (int j = 0; j < kTop; ++j)
    for (int i = 0; i < kWidth; ++i)
      if (c.Get(i, j) == kGrey && Dither(i, j, 0.3)) c.Set(i, j, kDark);
  // Lift housing standing on the roof.
  constexpr int hx = 118, hy = 12, hw = 40, hh = 24;
  Box(c, hx, hy, hw, hh, kGrey);
  c.FillPolygon({{hx + hw + 0.0, hy + 0.0},
                 {hx + hw + 12.0, hy - 5.0},
                 {hx + hw + 12.0, hy + hh - 5.0},
                 {hx + hw + 0.0, hy + hh + 0.0}},
                kGrey);
  Shadow(c, hx + hw, hy - 5, 12, hh + 5, 0.45);
  c.FillPolygon({{hx + 0.0, hy + 0.0},
                 {hx + 12.0, hy - 5.0},
                 {hx + hw + 12.0, hy - 5.0},
                 {hx + hw + 0.0, hy + 0.0}},
                kDark);
  Frame(c, hx, hy, hw, hh, 1, kDark);
  c.Line(hx + hw + 12.5, hy - 5.0, hx + hw + 12.5, hy + hh - 5.0, 1.0, kDark);
  c.Line(hx + hw, hy + hh - 0.5, hx + hw + 12.5, hy + hh - 5.5, 1.0, kDark);
  Box(c, hx + 8, hy + 8, 10, 8, kOrange);  // a vent grille
  Frame(c, hx + 8, hy + 8, 10, 8, 1, kDark);
  for (int i = hx + 10; i < hx + 17; i += 2) Box(c, i, hy + 9, 1, 6, kDark);
  FadingShadow(c, hx - 6, hy + hh, hw + 6, 4, 0.5);
  // The television aerial.
  c.Line(48.5, 1, 48.5, kTop - 6, 1.0, kDark);
  c.Line(40, 6.5, 58, 6.5, 1.0, kDark);
  c.Line(42, 12.5, 56, 12.5, 1.0, kDark);
  c.Line(44, 18.5, 54, 18.5, 1.0, kDark);
  c.Line(48.5, 24, 38, kTop - 6.0, 1.0, kDark);  // the guy wires
  c.Line(48.5, 24, 60, kTop - 6.0, 1.0, kDark);
}

}  // namespace

Picture House() {
  Canvas c(kWidth, kHeight, kWhite);
  // Concrete: the lit front and the receding side in shade.
  Box(c, kLeft, kTop, kRight - kLeft + 1, kHeight - kTop, kGrey);
  for (int i = kRight + 1; i <= kSideEnd; ++i)
    for (int j = SideTop(i); j < kHeight; ++j) c.Set(i, j, Dither(i, j, 0.42) ? kDark : kGrey);
  // A little grit in the concrete.
  for (int j = kTop; j < kHeight; ++j)
    for (int i = kLeft; i <= kRight; ++i)
      if (Noise(i, j, 189) < 0.01) c.Set(i, j, kDark);
  Roof(c);
  // Outlines of the block.
  Box(c, kLeft - 2, kTop, 2, kHeight - kTop, kDark);
  Box(c, kLeft - 2, kTop, kRight - kLeft + 3, 2, kDark);
  Box(c, kRight, kTop, 2, kHeight - kTop, kDark);
  Box(c, kSideEnd - 1, SideTop(kSideEnd), 2, kHeight - SideTop(kSideEnd), kDark);
  c.Line(kRight + 0.5, kTop + 1.0, kSideEnd + 0.5, kTop - kRise + 1.0, 2.0, kDark);
  c.Line(kLeft + (kSideEnd - kRight) - 1.0, kTop - kRise + 1.0, kSideEnd + 1.0, kTop - kRise + 1.0,
         2.0, kDark);
  c.Line(kLeft - 1.0, kTop + 1.0, kLeft + (kSideEnd - kRight) - 1.0, kTop - kRise + 1.0, 2.0,
         kDark);
  // The orange cornice band round the top.
  Box(c, kLeft, kTop + 2, kRight - kLeft, 5, kOrange);
  Box(c, kLeft, kTop + 7, kRight - kLeft, 1, kDark);
  for (int i = kRight + 2; i < kSideEnd - 1; ++i)
    for (int j = SideTop(i) + 2; j < SideTop(i) + 7; ++j)
      c.Set(i, j, Dither(i, j, 0.45) ? kDark : kOrange);
  FadingShadow(c, kLeft, kTop + 8, kRight - kLeft, 5, 0.5);
  // Seams between the prefabricated panels.
  for (int row : {128, 206, 290})
    for (int i = kLeft + 1; i < kRight; i += 2) c.Set(i, row, kDark);
  for (int i = kRight + 2; i < kSideEnd - 1; ++i)
    for (int row : {128, 206, 290})
      c.Set(i, row - static_cast<int>((i - kRight) * kRise / 42), kDark);
  for (int j = kTop + 8; j < kHeight; j += 2) c.Set(212, j - 8, kDark);
  // Drainpipe down the front corner.
  Box(c, kRight - 8, kTop + 8, 4, kHeight - kTop, kGrey);
  Box(c, kRight - 9, kTop + 8, 1, kHeight - kTop, kDark);
  Box(c, kRight - 4, kTop + 8, 1, kHeight - kTop, kDark);
  for (int j = kTop + 30; j < kHeight; j += 40) Box(c, kRight - 10, j, 7, 2, kDark);
  // Two floors of two windows; the upper ones open onto balconies.
  Window(c, 22, 64, 60, 56, false);
  Window(c, 114, 64, 60, 56, true);
  Balcony(c, 16, 104, 72);
  Balcony(c, 108, 104, 72);
  Window(c, 22, 142, 60, 54, false);
  Window(c, 114, 142, 60, 54, false);
  Door(c);
  // Plinth along the foot, below the bottom of the field.
  Box(c, kLeft, 300, kRight - kLeft, 2, kDark);
  return c.Take();
}

}  // namespace res::paint
