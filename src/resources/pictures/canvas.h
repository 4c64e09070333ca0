// Canvas: the small painting kit the built-in pictures are made with. The shapes set exactly the
// colour they are given. Painters do make colours in between (Mix: clouds, soft edges, rims), but
// only here, once, while a picture is painted, from fixed inputs and rounded the same way every
// time, so a picture is the same to the bit on every machine; the colours the hit tests read are
// kept off such mixtures (kit::Avoid, kit::AvoidColours). Nothing blends later: the raster layer
// copies a picture's pixels as they are, so the game's frames hold precisely its colours.
#pragma once

#include <cstdint>
#include <vector>

#include "resources/pictures/picture.h"

namespace res::paint {

class Canvas {
 public:
  Canvas(int width, int height, uint32_t fill);

  int Width() const { return pic_.width; }
  int Height() const { return pic_.height; }
  uint32_t Get(int x, int y) const;        // 0xFFFFFFFF outside
  void Set(int x, int y, uint32_t color);  // clipped

  void FillRect(int x, int y, int w, int h, uint32_t color);
  // Filled ellipse inscribed in the box [x, x + w) x [y, y + h).
  void FillEllipse(int x, int y, int w, int h, uint32_t color);
  // Ring between two concentric circles (centre cx, cy; radii in pixels), optionally limited to
  // the left (side < 0) or right (side > 0) half.
  void FillRing(double cx, double cy, double inner, double outer, uint32_t color, int side = 0);
  // Filled polygon (even-odd rule) with vertices in pixel coordinates.
  void FillPolygon(const std::vector<std::pair<double, double>>& points, uint32_t color);
  // A straight line `thickness` pixels wide.
  void Line(double x0, double y0, double x1, double y1, double thickness, uint32_t color);
  // Replaces every pixel of colour `from` by `to` inside the box.
  void Replace(int x, int y, int w, int h, uint32_t from, uint32_t to);

  Picture Take() { return std::move(pic_); }

 private:
  Picture pic_;
};

// Deterministic hash noise in [0, 1) for a pixel and a salt: texture without global state.
double Noise(int x, int y, uint32_t salt);
// The colour a + (b - a) * t in each channel, rounded to the nearest (t clamped to [0, 1]): a fixed
// computation while painting, e.g. a colour laid over the canvas with coverage t, which is how
// the painters give clouds and edges their softness. Use only where the picture's colours are
// free (never for the colours the hit tests read).
uint32_t Mix(uint32_t a, uint32_t b, double t);

}  // namespace res::paint
