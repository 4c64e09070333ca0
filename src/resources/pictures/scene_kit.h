// Scene kit: the soft-edged painting tools the big pictures (battlefield, title, panels, pop-ups)
// are made with, on top of Canvas. Shapes are rasterised into coverage masks with sub-pixel
// precision, then laid onto a canvas with a colour rule per pixel; masks can be blurred, grown
// and shifted for glows, outlines and shadows. Over white (the see-through colour of sprites) a
// mask is laid with a hard edge so no near-white fringe is ever produced.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "resources/pictures/canvas.h"

namespace res::paint::kit {

using Pt = std::pair<double, double>;

inline constexpr uint32_t kWhite = 0xFFFFFF;

// A colour with channels in 0..255 as doubles, so layers can be computed before rounding.
struct Rgb {
  double r = 0, g = 0, b = 0;
};
// Rounds to a 0x00BBGGRR value; `dither` in [0, 1) replaces the rounding offset per channel so
// smooth gradients spread over neighbouring values instead of banding.
uint32_t Pack(Rgb c, double dither = 0.5);
Rgb Lerp(Rgb a, Rgb b, double t);
Rgb Scale(Rgb c, double k);  // brightness factor, clamped on packing

// Coverage in [0, 1] per pixel. Shapes added to a mask combine by taking the larger coverage.
class Mask {
 public:
  Mask(int width, int height);

  int Width() const { return w_; }
  int Height() const { return h_; }
  float At(int x, int y) const;     // 0 outside
  void Put(int x, int y, float a);  // keeps the larger value

  void Polygon(const std::vector<Pt>& points, float alpha = 1.0f);
  void Ellipse(double cx, double cy, double rx, double ry, float alpha = 1.0f);
  // A round-capped, round-joined line through the points.
  void Stroke(const std::vector<Pt>& path, double width, float alpha = 1.0f);
  void Rect(double x0, double y0, double x1, double y1, float alpha = 1.0f);

  void Blur(int radius);            // two box passes each way
  Mask Grown(double radius) const;  // max over a disc: outlines
  Mask Shifted(int dx, int dy) const;
  void Multiply(const Mask& other);  // intersection
  void Cut(const Mask& other);       // this * (1 - other)

 private:
  int w_, h_;
  std::vector<float> a_;
};

using ColourAt = std::function<uint32_t(int x, int y)>;

// Lays `colour` onto the canvas through the mask, shifted by (dx, dy), at the given opacity.
// Where the canvas is white the edge is hard: the pixel takes the colour when the coverage is
// at least one half and stays white otherwise.
void Lay(Canvas& canvas, const Mask& mask, const ColourAt& colour, double opacity = 1.0, int dx = 0,
         int dy = 0);
void Lay(Canvas& canvas, const Mask& mask, uint32_t colour, double opacity = 1.0, int dx = 0,
         int dy = 0);
// Shapes laid straight onto a canvas through a mask just as large as they are.
void FillShape(Canvas& canvas, const std::vector<Pt>& polygon, const ColourAt& colour,
               double opacity = 1.0);
void FillShape(Canvas& canvas, const std::vector<Pt>& polygon, uint32_t colour,
               double opacity = 1.0);
void FillDisc(Canvas& canvas, double cx, double cy, double rx, double ry, const ColourAt& colour,
              double opacity = 1.0);
void FillDisc(Canvas& canvas, double cx, double cy, double rx, double ry, uint32_t colour,
              double opacity = 1.0);
void StrokePath(Canvas& canvas, const std::vector<Pt>& path, double width, uint32_t colour,
                double opacity = 1.0);

// Smooth value noise in [0, 1) on a lattice of `cell` pixels, and its sum over octaves.
double ValueNoise(double x, double y, double cell, uint32_t salt);
double Fbm(double x, double y, double cell, int octaves, uint32_t salt);

// Fbm(x, y * squeeze, cell, octaves, salt) sampled every `step` pixels over a box and
// interpolated between: the same soft texture at a fraction of the cost, for noise whose finest
// cell is a few times the step.
class FbmGrid {
 public:
  FbmGrid(int x0, int y0, int x1, int y1, int step, double squeeze, double cell, int octaves,
          uint32_t salt);
  double At(int x, int y) const;  // clamped to the box

 private:
  int x0_, y0_, step_, cols_, rows_;
  std::vector<double> v_;
};

// Points of an elliptic arc; angles in degrees, counter-clockwise on screen (y down), 0 = right.
std::vector<Pt> Arc(double cx, double cy, double rx, double ry, double from, double to, int steps);

// The centre line of a crayon scribble over the box: a zig-zag between its top and bottom edges,
// leaning by `lean` pixels, with a pitch fine enough for strokes `stroke` wide to cover the
// inside completely; the rounded turns give the patch its scribbled edge.
std::vector<Pt> Scribble(double x0, double y0, double x1, double y1, double stroke, double lean,
                         uint32_t salt);

// Replaces every colour of `banned` inside the box by a neighbour that is not banned, so a
// gradient that happens to land on a colour the game reads cannot fake an object.
void AvoidColours(Canvas& canvas, std::initializer_list<uint32_t> banned, int x, int y, int w,
                  int h);
void AvoidColours(Canvas& canvas, const std::vector<uint32_t>& banned, int x, int y, int w, int h);
// Darkens every non-white pixel that is within `margin` of white in all channels: a sprite must
// not carry a near-white halo around its see-through parts.
void KeepOffWhite(Canvas& canvas, int margin);

// The colours of tanks, obstacles, labels and beams that the game reads back from a frame.
const std::vector<uint32_t>& TankColours();
const std::vector<uint32_t>& ObstacleColours();  // block of flats and tree

}  // namespace res::paint::kit
