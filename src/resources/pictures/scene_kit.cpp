// Scene kit: coverage masks, layering, smooth noise and the colour guards of the big pictures.
#include "resources/pictures/scene_kit.h"

#include <algorithm>
#include <cmath>

namespace res::paint::kit {

// Adding the dither and cutting off the fraction rounds at 0.5: 99.6 becomes 100. With a dither
// spread over [0, 1), 99.6 gives 100 six times in ten and 99 otherwise. All three channels share
// one dither. Values outside 0..255 are clamped, so callers may over-brighten.
uint32_t Pack(Rgb c, double dither) {
  auto ch = [dither](double v) -> uint32_t {
    const double d = v + dither;
    return d <= 0 ? 0 : d >= 255 ? 255 : static_cast<uint32_t>(d);  // truncation is floor here
  };
  return ch(c.r) | ch(c.g) << 8 | ch(c.b) << 16;
}

// t is not clamped; a value outside [0, 1] runs past the end colours.
Rgb Lerp(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(Rgb c, double k) {
  return {c.r * k, c.g * k, c.b * k};
}

Mask::Mask(int width, int height)
    : w_(width), h_(height), a_(static_cast<size_t>(width) * height, 0.0f) {}

float Mask::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0.0f;
  return a_[static_cast<size_t>(y) * w_ + x];
}

// Taking the larger value instead of a sum keeps overlapping pieces of one stroke from building up
// where alpha is below 1. Points outside are ignored, so shapes may hang over the border.
void Mask::Put(int x, int y, float a) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float& v = a_[static_cast<size_t>(y) * w_ + x];
  v = std::max(v, std::min(a, 1.0f));
}

namespace {

// Each sub-row adds at most a quarter, so coverage is exact across a row but sampled in four steps
// down it.
constexpr int kSub = 4;  // sub-rows per pixel row

// Adds the span [a, b) of one sub-row to the row's coverage, with fractional ends.
void AddSpan(std::vector<float>& row, int x0, int x1, double a, double b) {
  // The limit is x1 + 1, the right edge of the last pixel, not its left one.
  a = std::clamp(a, static_cast<double>(x0), x1 + 1.0);
  b = std::clamp(b, static_cast<double>(x0), x1 + 1.0);
  if (b <= a) return;
  const int ia = static_cast<int>(std::floor(a)), ib = static_cast<int>(std::floor(b));
  const float q = 1.0f / kSub;
  if (ia == ib) {
    row[ia - x0] += static_cast<float>((b - a) * q);
    return;
  }
  // The span 2.25 to 4.5 gives pixel 2 0.75 / 4 = 0.1875, pixel 3 a full 0.25 and pixel 4 0.5 / 4
  // = 0.125.
  row[ia - x0] += static_cast<float>((ia + 1 - a) * q);
  for (int i = ia + 1; i < ib; ++i) row[i - x0] += q;
  // A span clamped to x1 + 1 ends exactly on the pixel border and has no last part to add.
  if (ib <= x1) row[ib - x0] += static_cast<float>((b - ib) * q);
}

}  // namespace

// Scanline fill by the even-odd rule. The edge from the last point back to the first is implied,
// so callers need not repeat the first point.
void Mask::Polygon(const std::vector<Pt>& points, float alpha) {
  if (points.size() < 3) return;
  double minX = points[0].first, maxX = minX, minY = points[0].second, maxY = minY;
  for (const auto& [px, py] : points) {
    minX = std::min(minX, px), maxX = std::max(maxX, px);
    minY = std::min(minY, py), maxY = std::max(maxY, py);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
  const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(maxX)));
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(maxY)));
  if (x0 > x1 || y0 > y1) return;
  std::vector<float> row(static_cast<size_t>(x1 - x0 + 2));
  std::vector<double> xs;
  const size_t n = points.size();
  for (int j = y0; j <= y1; ++j) {
    std::fill(row.begin(), row.end(), 0.0f);
    for (int s = 0; s < kSub; ++s) {
      // Samples sit in the middle of the sub-rows: row 10 is cut at 10.125, 10.375, 10.625 and
      // 10.875.
      const double sy = j + (s + 0.5) / kSub;
      xs.clear();
      for (size_t k = 0, prev = n - 1; k < n; prev = k++) {
        const double ay = points[prev].second, by = points[k].second;
        // One end counts as inside at equality and the other does not, so a vertex lying on the
        // line is not counted twice where the outline passes through. Crossings thus come in
        // pairs, and horizontal edges drop out before the division by by - ay.
        if ((ay <= sy) != (by <= sy)) {
          const double ax = points[prev].first, bx = points[k].first;
          xs.push_back(ax + (sy - ay) * (bx - ax) / (by - ay));
        }
      }
      // Crossings are few (two for any convex shape): an insertion sort is the quickest.
      for (size_t k = 1; k < xs.size(); ++k)
        for (size_t m = k; m > 0 && xs[m - 1] > xs[m]; --m) std::swap(xs[m - 1], xs[m]);
      // Sorted crossings are filled between the first and second, the third and fourth, and so on.
      // An outline that doubles over itself therefore gets a hole there.
      for (size_t k = 0; k + 1 < xs.size(); k += 2) AddSpan(row, x0, x1, xs[k], xs[k + 1]);
    }
    for (int i = x0; i <= x1; ++i)
      if (row[i - x0] > 0.0f) Put(i, j, row[i - x0] * alpha);
  }
}

void Mask::Ellipse(double cx, double cy, double rx, double ry, float alpha) {
  if (rx <= 0 || ry <= 0) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - rx)));
  const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(cx + rx)));
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - ry)));
  const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(cy + ry)));
  if (x0 > x1 || y0 > y1) return;
  std::vector<float> row(static_cast<size_t>(x1 - x0 + 2));
  for (int j = y0; j <= y1; ++j) {
    std::fill(row.begin(), row.end(), 0.0f);
    for (int s = 0; s < kSub; ++s) {
      const double v = (j + (s + 0.5) / kSub - cy) / ry;
      // Sub-rows beyond the top or bottom have no span, and the root below would be of a negative
      // number.
      if (v * v >= 1) continue;
      const double half = rx * std::sqrt(1 - v * v);
      AddSpan(row, x0, x1, cx - half, cx + half);
    }
    for (int i = x0; i <= x1; ++i)
      if (row[i - x0] > 0.0f) Put(i, j, row[i - x0] * alpha);
  }
}

void Mask::Stroke(const std::vector<Pt>& path, double width, float alpha) {
  const double r = width / 2;
  for (size_t k = 0; k < path.size(); ++k) {
    // A disc at every point makes the round caps and joins; a path of one point becomes a dot.
    Ellipse(path[k].first, path[k].second, r, r, alpha);
    if (k + 1 == path.size()) break;
    const auto [ax, ay] = path[k];
    const auto [bx, by] = path[k + 1];
    const double len = std::hypot(bx - ax, by - ay);
    // Two equal points have no direction to divide by, and their discs already cover the spot.
    if (len < 1e-9) continue;
    // The normal scaled to half the width: from (0, 0) to (10, 0) at width 4 it is (0, 2), so the
    // quad reaches from y = -2 to y = 2.
    const double nx = -(by - ay) / len * r, ny = (bx - ax) / len * r;
    Polygon({{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}},
            alpha);
  }
}

void Mask::Rect(double x0, double y0, double x1, double y1, float alpha) {
  Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, alpha);
}

void Mask::Blur(int radius) {
  if (radius <= 0 || a_.empty()) return;
  std::vector<float> tmp(a_.size());
  // The divisor stays the same at the borders, where part of the window is missing, so coverage
  // fades there as if zeros lay outside.
  const float norm = 1.0f / (2 * radius + 1);
  // One box pass along lines of `n` values `stride` apart, starting every `next` values.
  auto pass = [&](int lines, int n, size_t next, size_t stride) {
    for (int line = 0; line < lines; ++line) {
      const float* in = a_.data() + line * next;
      float* out = tmp.data() + line * next;
      float sum = 0;
      // A running sum makes the cost independent of the radius. With radius 1 it starts as in[0] +
      // in[1]; after the first output in[2] joins, and in[0] leaves only after the second.
      for (int i = 0; i <= radius && i < n; ++i) sum += in[i * stride];
      for (int i = 0; i < n; ++i) {
        out[i * stride] = sum * norm;
        if (i + radius + 1 < n) sum += in[(i + radius + 1) * stride];
        if (i - radius >= 0) sum -= in[(i - radius) * stride];
      }
    }
    // The next pass reads this result, and the old values become its scratch space.
    a_.swap(tmp);
  };
  // Two rounds turn the flat box into a tent-shaped falloff that reaches 2 * radius pixels.
  for (int k = 0; k < 2; ++k) {
    pass(h_, w_, static_cast<size_t>(w_), 1);
    pass(w_, h_, 1, static_cast<size_t>(w_));
  }
}

Mask Mask::Grown(double radius) const {
  Mask out(w_, h_);
  const int r = static_cast<int>(std::ceil(radius));
  // The extra 0.5 rounds out small discs: radius 1 gives a plus of five offsets, radius 1.5 the
  // full 3 by 3 square, since 1 + 1 <= 2.75.
  std::vector<std::pair<int, int>> disc;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (dx * dx + dy * dy <= radius * radius + 0.5) disc.emplace_back(dx, dy);
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      const float v = a_[static_cast<size_t>(y) * w_ + x];
      if (v <= 0.0f) continue;
      // A pixel inside a solid area adds nothing its edge neighbours do not.
      if (v >= 1.0f && At(x - 1, y) >= 1.0f && At(x + 1, y) >= 1.0f && At(x, y - 1) >= 1.0f &&
          At(x, y + 1) >= 1.0f) {
        out.a_[static_cast<size_t>(y) * w_ + x] = 1.0f;
        continue;
      }
      // Soft pixels spread their own partial value, so the grown shape keeps a soft edge.
      for (const auto& [dx, dy] : disc) out.Put(x + dx, y + dy, v);
    }
  }
  return out;
}

// What moves past the border is lost, and the strip left behind is empty.
Mask Mask::Shifted(int dx, int dy) const {
  Mask out(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) out.a_[static_cast<size_t>(y) * w_ + x] = At(x - dx, y - dy);
  return out;
}

// Outside `other` the coverage is 0, so with a smaller mask Multiply clears that area while Cut
// leaves it as it was.
void Mask::Multiply(const Mask& other) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) a_[static_cast<size_t>(y) * w_ + x] *= other.At(x, y);
}

void Mask::Cut(const Mask& other) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) a_[static_cast<size_t>(y) * w_ + x] *= 1.0f - other.At(x, y);
}

void Lay(Canvas& canvas, const Mask& mask, const ColourAt& colour, double opacity, int dx, int dy) {
  // The bounds are the overlap of the canvas and the shifted mask, so negative offsets need no
  // special case.
  for (int y = std::max(0, dy); y < std::min(canvas.Height(), mask.Height() + dy); ++y) {
    for (int x = std::max(0, dx); x < std::min(canvas.Width(), mask.Width() + dx); ++x) {
      const double a = mask.At(x - dx, y - dy) * opacity;
      // Less than 1/512 would move a channel by under half a unit.
      if (a <= 1.0 / 512) continue;
      const uint32_t under = canvas.Get(x, y);
      if (under == kWhite) {
        // The test uses coverage times opacity. A layer below 0.5 opacity thus never marks white:
        // the pop-ups' shadows at 0.45 show only on what is already painted. Pixels painted pure
        // white count as empty too.
        if (a >= 0.5) canvas.Set(x, y, colour(x, y));
        continue;
      }
      // The colour rule gets canvas coordinates, not mask ones, so a texture stays in place
      // whatever the offset.
      canvas.Set(x, y, a >= 1.0 ? colour(x, y) : Mix(under, colour(x, y), a));
    }
  }
}

void Lay(Canvas& canvas, const Mask& mask, uint32_t colour, double opacity, int dx, int dy) {
  Lay(
      canvas, mask, [colour](int, int) { return colour; }, opacity, dx, dy);
}

namespace {

// A mask covering just the points' bounding box (plus `pad`), and the offset of its origin.
struct LocalMask {
  Mask mask;
  int dx, dy;
};

// Needs at least one point. The box is widened by a pixel or more on each side: x from 10.3 to
// 20.6 without pad gives dx = 9 and a width of 21 - 9 + 2 = 14, columns 9 to 22.
LocalMask Local(const std::vector<Pt>& points, double pad) {
  double x0 = points[0].first, x1 = x0, y0 = points[0].second, y1 = y0;
  for (const auto& [x, y] : points) {
    x0 = std::min(x0, x), x1 = std::max(x1, x);
    y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  const int dx = static_cast<int>(std::floor(x0 - pad)) - 1;
  const int dy = static_cast<int>(std::floor(y0 - pad)) - 1;
  return {Mask(static_cast<int>(std::ceil(x1 + pad)) - dx + 2,
               static_cast<int>(std::ceil(y1 + pad)) - dy + 2),
          dx, dy};
}

// The offsets are whole pixels, so sub-pixel positions and coverage are the same as in a mask of
// the canvas's size. Lay adds the offset back.
std::vector<Pt> Moved(const std::vector<Pt>& points, int dx, int dy) {
  std::vector<Pt> out;
  out.reserve(points.size());
  for (const auto& [x, y] : points) out.emplace_back(x - dx, y - dy);
  return out;
}

}  // namespace

void FillShape(Canvas& canvas, const std::vector<Pt>& polygon, const ColourAt& colour,
               double opacity) {
  // Checked before Local, which reads the first point.
  if (polygon.size() < 3) return;
  LocalMask local = Local(polygon, 0);
  local.mask.Polygon(Moved(polygon, local.dx, local.dy));
  Lay(canvas, local.mask, colour, opacity, local.dx, local.dy);
}

void FillShape(Canvas& canvas, const std::vector<Pt>& polygon, uint32_t colour, double opacity) {
  FillShape(
      canvas, polygon, [colour](int, int) { return colour; }, opacity);
}

void FillDisc(Canvas& canvas, double cx, double cy, double rx, double ry, const ColourAt& colour,
              double opacity) {
  // Two opposite corners are enough to give the ellipse's bounding box.
  LocalMask local = Local({{cx - rx, cy - ry}, {cx + rx, cy + ry}}, 0);
  local.mask.Ellipse(cx - local.dx, cy - local.dy, rx, ry);
  Lay(canvas, local.mask, colour, opacity, local.dx, local.dy);
}

void FillDisc(Canvas& canvas, double cx, double cy, double rx, double ry, uint32_t colour,
              double opacity) {
  FillDisc(
      canvas, cx, cy, rx, ry, [colour](int, int) { return colour; }, opacity);
}

void StrokePath(Canvas& canvas, const std::vector<Pt>& path, double width, uint32_t colour,
                double opacity) {
  if (path.empty()) return;
  // The path is only the centre line, so half the width is added for the sides and caps.
  LocalMask local = Local(path, width / 2 + 1);
  local.mask.Stroke(Moved(path, local.dx, local.dy), width);
  Lay(canvas, local.mask, colour, opacity, local.dx, local.dy);
}

double ValueNoise(double x, double y, double cell, uint32_t salt) {
  const double fx = x / cell, fy = y / cell;
  // Floor, not a plain cast, keeps the lattice even across zero: -0.5 belongs to cell -1, not 0.
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  const double tx = fx - ix, ty = fy - iy;
  // The smooth step has no slope at the lattice points, which hides the grid lines; 0.25 becomes
  // 0.0625 * 2.5 = 0.156.
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const double a = Noise(ix, iy, salt), b = Noise(ix + 1, iy, salt);
  const double c = Noise(ix, iy + 1, salt), d = Noise(ix + 1, iy + 1, salt);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double Fbm(double x, double y, double cell, int octaves, uint32_t salt) {
  double sum = 0, weight = 0, amp = 1;
  for (int o = 0; o < octaves; ++o) {
    // Each octave gets its own salt, so the finer layers do not repeat the coarse pattern.
    sum += amp * ValueNoise(x, y, cell, salt + 977u * o);
    weight += amp;
    amp *= 0.5;
    cell /= 2;
  }
  // Dividing by the weights, 1 + 0.5 + 0.25 = 1.75 for three octaves, keeps the range of a single
  // one. There must be at least one octave.
  return sum / weight;
}

FbmGrid::FbmGrid(int x0, int y0, int x1, int y1, int step, double squeeze, double cell, int octaves,
                 uint32_t salt)
    : x0_(x0), y0_(y0), step_(step), cols_((x1 - x0) / step + 2), rows_((y1 - y0) / step + 2) {
  // The + 2 puts the last sample beyond the box: 0 to 100 at step 8 gives 14 columns, the last at
  // 104, so a point at the far edge still has a neighbour to blend with.
  v_.resize(static_cast<size_t>(cols_) * rows_);
  for (int j = 0; j < rows_; ++j)
    for (int i = 0; i < cols_; ++i)
      v_[static_cast<size_t>(j) * cols_ + i] =
          Fbm(x0 + i * step, (y0 + j * step) * squeeze, cell, octaves, salt);
}

double FbmGrid::At(int x, int y) const {
  // Stopping just short of the last column keeps r0[1] inside: with 14 columns fx is at most
  // 12.999, so i is 12 and its neighbour 13. The rows work the same way for r1.
  const double fx = std::clamp((x - x0_) / static_cast<double>(step_), 0.0, cols_ - 1.001);
  const double fy = std::clamp((y - y0_) / static_cast<double>(step_), 0.0, rows_ - 1.001);
  const int i = static_cast<int>(fx), j = static_cast<int>(fy);
  const double tx = fx - i, ty = fy - j;
  const double* r0 = &v_[static_cast<size_t>(j) * cols_ + i];
  const double* r1 = r0 + cols_;
  return (r0[0] + (r0[1] - r0[0]) * tx) * (1 - ty) + (r1[0] + (r1[1] - r1[0]) * tx) * ty;
}

std::vector<Pt> Arc(double cx, double cy, double rx, double ry, double from, double to, int steps) {
  std::vector<Pt> pts;
  constexpr double kPi = 3.14159265358979323846;
  // Both ends are included, giving steps + 1 points; the sine is subtracted because y grows
  // downwards.
  for (int k = 0; k <= steps; ++k) {
    const double a = (from + (to - from) * k / steps) * kPi / 180.0;
    pts.emplace_back(cx + rx * std::cos(a), cy - ry * std::sin(a));
  }
  return pts;
}

std::vector<Pt> Scribble(double x0, double y0, double x1, double y1, double stroke, double lean,
                         uint32_t salt) {
  std::vector<Pt> path;
  // Points on the same side are two pitches apart, 0.84 of the stroke: 15.12 for a stroke of 18,
  // so neighbouring lines overlap.
  const double r = stroke / 2, pitch = stroke * 0.42;
  int k = 0;
  // Bottom points are set back by `lean`, so the start is moved right by as much. The loop runs
  // one pitch further and cx is capped, which brings the last turn up to the right edge.
  for (double x = x0 + r + lean; x <= x1 - r + pitch; x += pitch, ++k) {
    // Only the part that points inwards is used, positive at the top and negative at the bottom,
    // so the turns stay within the box's top and bottom.
    const double jitter = (Noise(k, 0, salt) - 0.5) * stroke * 0.5;
    const double cx = std::min(x, x1 - r);
    if (k % 2 == 0)
      path.emplace_back(cx, y0 + r + std::max(0.0, jitter));
    else
      path.emplace_back(cx - lean, y1 - r - std::max(0.0, -jitter));
  }
  return path;
}

void AvoidColours(Canvas& canvas, const std::vector<uint32_t>& banned, int x, int y, int w, int h) {
  // The upper 21 bits of a colour pick the byte and the lower three the bit, so a test costs the
  // same however long the list is. The 2 MB table is built per call, which favours one large box
  // over many small ones.
  std::vector<uint8_t> bits(1 << 21);  // one bit per 24-bit colour
  for (uint32_t c : banned) bits[(c & 0xFFFFFF) >> 3] |= static_cast<uint8_t>(1 << (c & 7));
  auto isBanned = [&bits](uint32_t c) { return (bits[(c & 0xFFFFFF) >> 3] >> (c & 7)) & 1; };
  for (int j = std::max(0, y); j < std::min(canvas.Height(), y + h); ++j) {
    for (int i = std::max(0, x); i < std::min(canvas.Width(), x + w); ++i) {
      uint32_t c = canvas.Get(i, j);
      // Step the green channel towards the middle until the colour is free; the change is one
      // or two units, invisible, and never wraps.
      const int step = ((c >> 8) & 0xFF) < 128 ? 1 : -1;
      while (isBanned(c)) c = (c & 0xFF00FF) | (((((c >> 8) & 0xFF) + step) & 0xFF) << 8);
      canvas.Set(i, j, c);
    }
  }
}

void AvoidColours(Canvas& canvas, std::initializer_list<uint32_t> banned, int x, int y, int w,
                  int h) {
  AvoidColours(canvas, std::vector<uint32_t>(banned), x, y, w, h);
}

void KeepOffWhite(Canvas& canvas, int margin) {
  // The margin must stay below 255, or floor - 1 would wrap.
  const uint32_t floor = 0xFF - static_cast<uint32_t>(margin);
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const uint32_t c = canvas.Get(x, y);
      // Exact white is the see-through colour and has to survive.
      if (c == kWhite) continue;
      const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
      // All three channels must be high, so a pale but clearly tinted colour is left alone. With a
      // margin of 16, 0xFAF5F2 becomes 0xEEEEEE.
      if (r >= floor && g >= floor && b >= floor) {
        const uint32_t d = floor - 1;
        canvas.Set(x, y, std::min(r, d) | std::min(g, d) << 8 | std::min(b, d) << 16);
      }
    }
  }
}

const std::vector<uint32_t>& TankColours() {
  // The last six are the first six with blue one higher, in the same order; a change to one half
  // needs the same change in the other.
  static const std::vector<uint32_t> colours = {0x003366, 0x171717, 0x666699, 0x669966,
                                                0xCCFFCC, 0x3366CC, 0x013366, 0x181717,
                                                0x676699, 0x679966, 0xCDFFCC, 0x3466CC};
  return colours;
}

const std::vector<uint32_t>& ObstacleColours() {
  // The pop-ups' Finish spells out its own subset, so a colour added here does not reach them.
  static const std::vector<uint32_t> colours = {0x222222, 0xFFECCC, 0x00CCFF, 0x0066FF, 0xC0C0C0,
                                                0x0969C1, 0x00FF00, 0x009900, 0x111111};
  return colours;
}

}  // namespace res::paint::kit
