/*
 * Draws plain shapes into one array of pixels, stored row after row. The shapes end in Set, which
 * drops whatever falls outside, so they may hang over the edges. Curves and polygons colour a
 * pixel when its centre, at +0.5, lies inside, with no smoothing, and later shapes cover earlier
 * ones.
 */
#include "resources/pictures/canvas.h"

#include <algorithm>
#include <cmath>

namespace res::paint {

Canvas::Canvas(int width, int height, uint32_t fill) {
  pic_.width = width;
  pic_.height = height;
  pic_.pixels.assign(static_cast<size_t>(width) * height, fill);
}

// Outside the picture the answer has its top byte set, which no colour from Mix has.
uint32_t Canvas::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= pic_.width || y >= pic_.height) return 0xFFFFFFFF;
  return pic_.pixels[static_cast<size_t>(y) * pic_.width + x];
}

void Canvas::Set(int x, int y, uint32_t color) {
  if (x < 0 || y < 0 || x >= pic_.width || y >= pic_.height) return;
  pic_.pixels[static_cast<size_t>(y) * pic_.width + x] = color;
}

void Canvas::FillRect(int x, int y, int w, int h, uint32_t color) {
  for (int j = std::max(0, y); j < std::min(pic_.height, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(pic_.width, x + w); ++i) Set(i, j, color);
}

void Canvas::FillEllipse(int x, int y, int w, int h, uint32_t color) {
  if (w <= 0 || h <= 0) return;
  const double cx = x + w / 2.0, cy = y + h / 2.0, a = w / 2.0, b = h / 2.0;
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      const double dx = (i + 0.5 - cx) / a, dy = (j + 0.5 - cy) / b;
      if (dx * dx + dy * dy <= 1.0) Set(i, j, color);
    }
  }
}

// A negative side draws the left half, a positive one the right, zero the whole ring. A centre
// exactly on the axis belongs to the right half, so two halves meet without gap or overlap.
void Canvas::FillRing(double cx, double cy, double inner, double outer, uint32_t color, int side) {
  const int x0 = static_cast<int>(std::floor(cx - outer)),
            x1 = static_cast<int>(std::ceil(cx + outer));
  const int y0 = static_cast<int>(std::floor(cy - outer)),
            y1 = static_cast<int>(std::ceil(cy + outer));
  for (int j = y0; j <= y1; ++j) {
    for (int i = x0; i <= x1; ++i) {
      const double dx = i + 0.5 - cx, dy = j + 0.5 - cy;
      if ((side < 0 && dx >= 0) || (side > 0 && dx < 0)) continue;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d >= inner && d <= outer) Set(i, j, color);
    }
  }
}

void Canvas::FillPolygon(const std::vector<std::pair<double, double>>& points, uint32_t color) {
  if (points.size() < 3) return;
  double minY = points[0].second, maxY = points[0].second;
  for (const auto& p : points) minY = std::min(minY, p.second), maxY = std::max(maxY, p.second);
  for (int j = std::max(0, static_cast<int>(std::floor(minY)));
       j <= std::min(pic_.height - 1, static_cast<int>(std::ceil(maxY))); ++j) {
    const double sy = j + 0.5;
    std::vector<double> xs;
    for (size_t k = 0; k < points.size(); ++k) {
      const auto& a = points[k];
      const auto& b = points[(k + 1) % points.size()];
      // Counting only one end of an edge as inside makes a corner shared by two edges count
      // properly, and skips level edges, whose height of zero would be divided by below.
      if ((a.second <= sy) != (b.second <= sy)) {
        xs.push_back(a.first + (sy - a.second) * (b.first - a.first) / (b.second - a.second));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Crossings at 2.3 and 5.5 fill pixels 2, 3 and 4; the centre at 5.5 is left to a shape that
      // starts there.
      for (int i = static_cast<int>(std::ceil(xs[k] - 0.5));
           i < static_cast<int>(std::ceil(xs[k + 1] - 0.5)); ++i)
        Set(i, j, color);
    }
  }
}

void Canvas::Line(double x0, double y0, double x1, double y1, double thickness, uint32_t color) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double len = std::sqrt(dx * dx + dy * dy);
  // A line without length has no direction to divide by, so it becomes a dot.
  if (len < 1e-9) {
    FillEllipse(static_cast<int>(x0 - thickness / 2), static_cast<int>(y0 - thickness / 2),
                static_cast<int>(std::ceil(thickness)), static_cast<int>(std::ceil(thickness)),
                color);
    return;
  }
  // Half the thickness, square to the line: from (0, 5) to (10, 5) at thickness 2 it is (0, 1),
  // giving a box from y = 4 to 6.
  const double nx = -dy / len * thickness / 2, ny = dx / len * thickness / 2;
  FillPolygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}},
              color);
}

void Canvas::Replace(int x, int y, int w, int h, uint32_t from, uint32_t to) {
  for (int j = std::max(0, y); j < std::min(pic_.height, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(pic_.width, x + w); ++i)
      if (Get(i, j) == from) Set(i, j, to);
}

// The same arguments always give the same value, from 0 up to but not including 1. The unsigned
// arithmetic wraps by design, negative coordinates included.
double Noise(int x, int y, uint32_t salt) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               salt * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / 16777216.0;
}

// Clamping t keeps each channel between its two ends, so none spills into the next. Halfway from 0
// to 255 is 127.5, rounded to 128.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto ch = [&](int shift) {
    const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    return static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  };
  return ch(0) | ch(8) | ch(16);
}

}  // namespace res::paint
