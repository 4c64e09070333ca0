// The raster primitives: clip first, return when nothing is left, then walk rows. Shapes are
// rasterised row by row from exact integer predicates, so they are symmetric, identical at any
// position, and cost time in proportion to the visible rows, however large the box.
#include "render/raster/raster_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace raster {
namespace {

using i64 = int64_t;
using i128 = __int128;
using u128 = unsigned __int128;

constexpr int kWalkedPenWidth = 8;  // pens up to this width stamp step by step

// The bounding box of everything a primitive wrote.
class Dirty {
 public:
  void Add(i64 x0, i64 x1, i64 y0, i64 y1) {  // [x0, x1) x [y0, y1), already clipped
    left_ = std::min(left_, x0);
    right_ = std::max(right_, x1);
    top_ = std::min(top_, y0);
    bottom_ = std::max(bottom_, y1);
  }
  CRect Rect() const {
    if (left_ >= right_ || top_ >= bottom_) return CRect{};
    return CRect{static_cast<int>(left_), static_cast<int>(top_), static_cast<int>(right_),
                 static_cast<int>(bottom_)};
  }

 private:
  i64 left_ = std::numeric_limits<i64>::max();
  i64 top_ = std::numeric_limits<i64>::max();
  i64 right_ = std::numeric_limits<i64>::min();
  i64 bottom_ = std::numeric_limits<i64>::min();
};

bool IsDrawable(const Surface& s) {
  return s.bits != nullptr && s.width > 0 && s.height > 0;
}
bool IsReadable(const ConstSurface& s) {
  return s.bits != nullptr && s.width > 0 && s.height > 0;
}

COLORREF* Row(Surface s, i64 y) {
  return s.bits + static_cast<size_t>(y) * s.width;
}
const COLORREF* Row(ConstSurface s, i64 y) {
  return s.bits + static_cast<size_t>(y) * s.width;
}

// n >= 1 pixels of one colour. Shapes are mostly short spans: whole 8- or 4-pixel blocks, the
// last overlapping the one before, cost less than a loop that counts single pixels.
inline void FillRun(COLORREF* to, size_t n, COLORREF color) {
  using Quad = uint32_t __attribute__((vector_size(16)));
  const Quad quad = {color, color, color, color};
  const auto put = [&](size_t k) { std::memcpy(to + k, &quad, sizeof quad); };
  if (n >= 8) {
    for (size_t k = 0; k + 8 < n; k += 8) put(k), put(k + 4);
    put(n - 8), put(n - 4);
  } else if (n >= 4) {
    put(0), put(n - 4);
  } else {
    to[0] = color;
    to[n / 2] = color;
    to[n - 1] = color;
  }
}

// Pixels [x0, x1) of row y, clipped.
void FillSpan(Surface s, i64 y, i64 x0, i64 x1, COLORREF color, Dirty& dirty) {
  if (y < 0 || y >= s.height) return;
  x0 = std::max<i64>(x0, 0);
  x1 = std::min<i64>(x1, s.width);
  if (x0 >= x1) return;
  FillRun(Row(s, y) + x0, static_cast<size_t>(x1 - x0), color);
  dirty.Add(x0, x1, y, y + 1);
}

void FillBoxInto(Surface s, Box box, COLORREF color, Dirty& dirty) {
  const i64 y0 = std::max<i64>(box.top, 0);
  const i64 y1 = std::min<i64>(box.bottom, s.height);
  for (i64 y = y0; y < y1; ++y) FillSpan(s, y, box.left, box.right, color, dirty);
}

// The unscaled transparent copy of one row. Written as whole-vector selects so that it runs
// branch-free, four pixels per instruction, whatever the optimisation level's cost model.
void CopyRowSkippingKey(COLORREF* __restrict to, const COLORREF* __restrict from, size_t n,
                        COLORREF key) {
  using Pixels = uint32_t __attribute__((vector_size(16)));
  constexpr size_t kLanes = sizeof(Pixels) / sizeof(COLORREF);
  const Pixels keys = {key, key, key, key};
  size_t k = 0;
  for (; k + 2 * kLanes <= n; k += 2 * kLanes) {
    Pixels s0, s1, d0, d1;
    std::memcpy(&s0, from + k, sizeof s0);
    std::memcpy(&s1, from + k + kLanes, sizeof s1);
    std::memcpy(&d0, to + k, sizeof d0);
    std::memcpy(&d1, to + k + kLanes, sizeof d1);
    const Pixels m0 = reinterpret_cast<Pixels>(s0 == keys);  // all ones where transparent
    const Pixels m1 = reinterpret_cast<Pixels>(s1 == keys);
    d0 = (d0 & m0) | (s0 & ~m0);
    d1 = (d1 & m1) | (s1 & ~m1);
    std::memcpy(to + k, &d0, sizeof d0);
    std::memcpy(to + k + kLanes, &d1, sizeof d1);
  }
  for (; k < n; ++k) {
    const COLORREF p = from[k];
    to[k] = p == key ? to[k] : p;
  }
}

// One opaque run between surfaces that do not overlap, n >= 1. A sprite's runs are either
// short (the ragged edges of its outline) or long (its body): the short ones are moved here
// in whole 8- or 4-pixel blocks, the last block overlapping the one before, which beats a call
// into memcpy; the long ones go to memcpy, which moves them faster than plain vector code.
constexpr size_t kMemcpyRun = 64;

inline void CopyRun(COLORREF* __restrict to, const COLORREF* __restrict from, size_t n) {
  if (n >= kMemcpyRun) {
    std::memcpy(to, from, n * sizeof(COLORREF));
  } else if (n >= 8) {
    for (size_t k = 0; k + 8 < n; k += 8) std::memcpy(to + k, from + k, 8 * sizeof(COLORREF));
    std::memcpy(to + n - 8, from + n - 8, 8 * sizeof(COLORREF));
  } else if (n >= 4) {
    std::memcpy(to, from, 4 * sizeof(COLORREF));
    std::memcpy(to + n - 4, from + n - 4, 4 * sizeof(COLORREF));
  } else if (n >= 2) {
    std::memcpy(to, from, 2 * sizeof(COLORREF));
    std::memcpy(to + n - 2, from + n - 2, 2 * sizeof(COLORREF));
  } else {
    to[0] = from[0];
  }
}

// The opaque runs of source rows [row0, row1) and columns [lo, hi) onto the target, shifted by
// (dx, dy); the caller has clipped both ranges to both surfaces.
void CopyRuns(Surface target, i64 dx, i64 dy, ConstSurface source, const OpaqueRuns& runs, i64 lo,
              i64 hi, i64 row0, i64 row1) {
  const uint32_t* data = runs.data.data();
  const bool wholeRows = lo == 0 && hi == source.width;
  for (i64 sy = row0; sy < row1; ++sy) {
    COLORREF* out = Row(target, sy + dy);
    const COLORREF* in = Row(source, sy);
    const uint32_t* run = data + data[sy];
    const uint32_t* end = data + data[sy + 1];
    if (wholeRows) {
      for (; run != end; run += 2) CopyRun(out + (run[0] + dx), in + run[0], run[1]);
      continue;
    }
    for (; run != end && run[0] < hi; run += 2) {
      const i64 b = std::max<i64>(run[0], lo);
      const i64 e = std::min<i64>(i64{run[0]} + run[1], hi);
      if (b < e) CopyRun(out + (b + dx), in + b, static_cast<size_t>(e - b));
    }
  }
}

// Where each target index of a scaled copy reads: map[i - first] is the source index for target
// index i, for the contiguous run of target indices whose source index exists. Returns false
// when there is none.
bool MapScaledAxis(i64 toStart, i64 toSize, i64 targetSize, i64 fromStart, i64 fromSize,
                   i64 sourceSize, i64& first, std::vector<int>& map) {
  const i64 i0 = std::max<i64>(0, -toStart);
  const i64 i1 = std::min<i64>(toSize, targetSize - toStart);
  map.clear();
  first = i0;
  for (i64 i = i0; i < i1; ++i) {
    const i64 q = fromStart + static_cast<i64>(static_cast<i128>(i) * fromSize / toSize);
    if (q < 0) {  // the source index only grows with i: skip ahead to where it exists
      first = i + 1;
      continue;
    }
    if (q >= sourceSize) break;
    map.push_back(static_cast<int>(q));
  }
  return !map.empty();
}

i64 FloorDiv(i128 a, i128 b) {  // b > 0
  i128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return static_cast<i64>(q);
}
i64 CeilDiv(i128 a, i128 b) {  // b > 0
  i128 q = a / b;
  if (a % b != 0 && a > 0) ++q;
  return static_cast<i64>(q);
}

// The rows of the ellipse inscribed in a box. A pixel belongs to it when its centre lies inside
// the ellipse with semi-axes w / 2 and h / 2 around the box centre, or when it lies on one of
// the ellipse's axes (the middle row or rows, the middle column or columns). With X and Y the
// pixel centre's offsets from the box centre doubled (odd or even integers), the test is
// X^2 h^2 + Y^2 w^2 <= w^2 h^2, evaluated exactly in 128 bits.
class EllipseRows {
 public:
  explicit EllipseRows(Box box)
      : w_(box.Width()),
        h_(box.Height()),
        sumX_(box.left + box.right),
        sumY_(box.top + box.bottom) {}

  // The inclusive pixel span [x0, x1] of row y; false when the row has no pixel of the ellipse.
  bool Span(i64 y, i64& x0, i64& x1) const {
    if (w_ <= 0 || h_ <= 0) return false;
    const i64 dy = std::abs(2 * y + 1 - sumY_);
    if (dy >= h_) return false;
    const u128 rhs = static_cast<u128>(w_) * static_cast<u128>(w_) *
                     (static_cast<u128>(h_ - dy) * static_cast<u128>(h_ + dy));
    const u128 hh = static_cast<u128>(h_) * static_cast<u128>(h_);
    const auto inside = [&](i64 dx) {
      return static_cast<u128>(dx) * static_cast<u128>(dx) * hh <= rhs;
    };
    // A floating-point estimate, then exact steps to the last doubled offset that passes.
    const double estimate = static_cast<double>(w_) *
                            std::sqrt(static_cast<double>(h_ - dy) * static_cast<double>(h_ + dy)) /
                            static_cast<double>(h_);
    i64 dx = std::clamp<i64>(static_cast<i64>(estimate), 0, w_);
    const i64 parity = (sumX_ - 1) & 1;
    if ((dx & 1) != parity) --dx;
    while (dx >= 0 && !inside(dx)) dx -= 2;
    while (dx + 2 <= w_ && inside(dx + 2)) dx += 2;
    // The two axes always belong to the ellipse, so that a thin one still touches all four
    // sides of its box (pixel centres alone would leave, say, the ends of a 2 x 8 box empty).
    // Round ellipses have them anyway.
    if (dy <= 1) {
      dx = w_ - 1;
    } else {
      dx = std::max<i64>(dx, (w_ - 1) & 1);
    }
    x0 = (sumX_ - 1 - dx) / 2;
    x1 = (sumX_ - 1 + dx) / 2;
    return true;
  }

 private:
  i64 w_, h_, sumX_, sumY_;
};

// The steps of a line: step k (0 <= k < n) is at major = start + k along the longer axis and at
// minor = round(k * dMinor / n) (halves away from the start) along the other.
class LineSteps {
 public:
  LineSteps(i64 x0, i64 y0, i64 x1, i64 y1)
      : x0_(x0),
        y0_(y0),
        stepX_(x1 >= x0 ? 1 : -1),
        stepY_(y1 >= y0 ? 1 : -1),
        xMajor_(std::abs(x1 - x0) >= std::abs(y1 - y0)),
        n_(std::max(std::abs(x1 - x0), std::abs(y1 - y0))),
        minor_(std::min(std::abs(x1 - x0), std::abs(y1 - y0))) {}

  i64 Count() const { return n_; }
  bool XMajor() const { return xMajor_; }
  i64 StepX() const { return stepX_; }
  i64 StepY() const { return stepY_; }
  i64 MinorDelta() const { return minor_; }
  // The error term of step k for walking on: Minor(k + 1) = Minor(k) + 1 exactly when
  // Remainder(k) + 2 dMinor reaches 2 n.
  i64 Remainder(i64 k) const {
    const i128 a = 2 * static_cast<i128>(k) * minor_ + n_, b = 2 * static_cast<i128>(n_);
    return static_cast<i64>(a - b * FloorDiv(a, b));
  }
  i64 Minor(i64 k) const {
    return FloorDiv(2 * static_cast<i128>(k) * minor_ + n_, 2 * static_cast<i128>(n_));
  }
  i64 X(i64 k) const { return x0_ + stepX_ * (xMajor_ ? k : Minor(k)); }
  i64 Y(i64 k) const { return y0_ + stepY_ * (xMajor_ ? Minor(k) : k); }

  // The steps k whose y lies in [lo, hi]; they form one run because y is monotonic in k.
  bool StepsWithYIn(i64 lo, i64 hi, i64& k0, i64& k1) const {
    // Offsets along y from the start that qualify.
    const i64 offLo = stepY_ > 0 ? lo - y0_ : y0_ - hi;
    const i64 offHi = stepY_ > 0 ? hi - y0_ : y0_ - lo;
    if (!xMajor_) {
      k0 = offLo;
      k1 = offHi;
    } else if (minor_ == 0) {
      if (offLo > 0 || offHi < 0) return false;
      k0 = 0;
      k1 = n_ - 1;
    } else {
      // Minor(k) >= m  <=>  2 k d + n >= 2 n m;  Minor(k) <= m  <=>  2 k d + n < 2 n (m + 1).
      const i128 n = n_, d2 = 2 * static_cast<i128>(minor_);
      k0 = CeilDiv(2 * n * offLo - n, d2);
      k1 = CeilDiv(2 * n * (static_cast<i128>(offHi) + 1) - n, d2) - 1;
    }
    k0 = std::max<i64>(k0, 0);
    k1 = std::min<i64>(k1, n_ - 1);
    return k0 <= k1;
  }

 private:
  i64 x0_, y0_, stepX_, stepY_;
  bool xMajor_;
  i64 n_, minor_;
};

// Draws the row spans of an ellipse ring: `outer` minus `inner` in the pen, `inner` in the brush.
void DrawSpans(Surface s, i64 y, i64 outer0, i64 outer1, bool hasInner, i64 inner0, i64 inner1,
               Stroke pen, Fill brush, Dirty& dirty) {
  if (!hasInner || inner0 > inner1) {
    FillSpan(s, y, outer0, outer1 + 1, pen.color, dirty);
    return;
  }
  FillSpan(s, y, outer0, inner0, pen.color, dirty);
  FillSpan(s, y, inner1 + 1, outer1 + 1, pen.color, dirty);
  if (brush.enabled) FillSpan(s, y, inner0, inner1 + 1, brush.color, dirty);
}

}  // namespace

OpaqueRuns BuildOpaqueRuns(ConstSurface source, COLORREF key) {
  OpaqueRuns out;
  out.key = key;
  if (!IsReadable(source)) return out;
  out.width = source.width;
  out.height = source.height;
  std::vector<uint32_t>& data = out.data;
  data.assign(static_cast<size_t>(source.height) + 1, 0);
  for (int y = 0; y < source.height; ++y) {
    data[static_cast<size_t>(y)] = static_cast<uint32_t>(data.size());
    const COLORREF* row = Row(source, y);
    int x = 0;
    while (x < source.width) {
      while (x < source.width && row[x] == key) ++x;
      const int begin = x;
      while (x < source.width && row[x] != key) ++x;
      if (x > begin) {
        data.push_back(static_cast<uint32_t>(begin));
        data.push_back(static_cast<uint32_t>(x - begin));
      }
    }
  }
  data[static_cast<size_t>(source.height)] = static_cast<uint32_t>(data.size());
  return out;
}

CRect FillBox(Surface target, Box box, COLORREF color) {
  if (!IsDrawable(target) || box.IsEmpty()) return {};
  Dirty dirty;
  FillBoxInto(target, box, color, dirty);
  return dirty.Rect();
}

CRect CopyBlock(Surface target, i64 x, i64 y, i64 w, i64 h, ConstSurface source, i64 sx, i64 sy) {
  if (!IsDrawable(target) || !IsReadable(source) || w <= 0 || h <= 0) return {};
  const i64 i0 = std::max<i64>({0, -x, -sx});
  const i64 i1 = std::min<i64>({w, target.width - x, source.width - sx});
  const i64 j0 = std::max<i64>({0, -y, -sy});
  const i64 j1 = std::min<i64>({h, target.height - y, source.height - sy});
  if (i0 >= i1 || j0 >= j1) return {};
  const size_t bytes = static_cast<size_t>(i1 - i0) * sizeof(COLORREF);
  if (target.bits == source.bits) {
    // One surface: walk rows away from the overlap, and let memmove handle a shared row.
    const bool bottomUp = y > sy;
    for (i64 k = 0; k < j1 - j0; ++k) {
      const i64 j = bottomUp ? j1 - 1 - k : j0 + k;
      std::memmove(Row(target, y + j) + x + i0, Row(source, sy + j) + sx + i0, bytes);
    }
  } else if (x + i0 == 0 && sx + i0 == 0 && i1 - i0 == target.width &&
             target.width == source.width) {
    // Whole rows of surfaces of one width lie back to back: one long copy moves them faster.
    std::memcpy(Row(target, y + j0), Row(source, sy + j0), bytes * static_cast<size_t>(j1 - j0));
  } else {
    for (i64 j = j0; j < j1; ++j) {
      std::memcpy(Row(target, y + j) + x + i0, Row(source, sy + j) + sx + i0, bytes);
    }
  }
  Dirty dirty;
  dirty.Add(x + i0, x + i1, y + j0, y + j1);
  return dirty.Rect();
}

CRect CopyTransparent(Surface target, Box to, ConstSurface source, Box from, COLORREF key,
                      const OpaqueRuns* runs) {
  if (!IsDrawable(target) || !IsReadable(source) || to.IsEmpty() || from.IsEmpty()) return {};
  std::vector<COLORREF> copy;
  if (target.bits == source.bits) {  // read from a snapshot so that writes cannot feed reads
    copy.assign(source.bits, source.bits + static_cast<size_t>(source.width) * source.height);
    source.bits = copy.data();
    runs = nullptr;
  }
  if (runs != nullptr &&
      (runs->key != key || runs->width != source.width || runs->height != source.height ||
       runs->data.size() < static_cast<size_t>(source.height) + 1)) {
    runs = nullptr;
  }
  Dirty dirty;
  if (to.Width() == from.Width() && to.Height() == from.Height()) {
    const i64 x = to.left, y = to.top, sx = from.left, sy = from.top;
    const i64 i0 = std::max<i64>({0, -x, -sx});
    const i64 i1 = std::min<i64>({to.Width(), target.width - x, source.width - sx});
    const i64 j0 = std::max<i64>({0, -y, -sy});
    const i64 j1 = std::min<i64>({to.Height(), target.height - y, source.height - sy});
    if (i0 >= i1 || j0 >= j1) return {};
    if (runs != nullptr) {
      CopyRuns(target, x - sx, y - sy, source, *runs, sx + i0, sx + i1, sy + j0, sy + j1);
    } else {
      for (i64 j = j0; j < j1; ++j) {
        CopyRowSkippingKey(Row(target, y + j) + x + i0, Row(source, sy + j) + sx + i0,
                           static_cast<size_t>(i1 - i0), key);
      }
    }
    dirty.Add(x + i0, x + i1, y + j0, y + j1);
    return dirty.Rect();
  }
  i64 firstColumn = 0, firstRow = 0;
  std::vector<int> columns, rows;
  if (!MapScaledAxis(to.left, to.Width(), target.width, from.left, from.Width(), source.width,
                     firstColumn, columns) ||
      !MapScaledAxis(to.top, to.Height(), target.height, from.top, from.Height(), source.height,
                     firstRow, rows)) {
    return {};
  }
  const i64 x = to.left + firstColumn;
  for (size_t j = 0; j < rows.size(); ++j) {
    COLORREF* out = Row(target, to.top + firstRow + static_cast<i64>(j)) + x;
    const COLORREF* in = Row(source, rows[j]);
    for (size_t i = 0; i < columns.size(); ++i) {
      const COLORREF p = in[columns[i]];
      out[i] = p == key ? out[i] : p;
    }
  }
  dirty.Add(x, x + static_cast<i64>(columns.size()), to.top + firstRow,
            to.top + firstRow + static_cast<i64>(rows.size()));
  return dirty.Rect();
}

CRect DrawRectangle(Surface target, Box box, Stroke pen, Fill brush) {
  if (!IsDrawable(target) || box.IsEmpty()) return {};
  Dirty dirty;
  Box inner = box;
  if (pen.width > 0) {
    const i64 p = pen.width;
    if (2 * p >= box.Width() || 2 * p >= box.Height()) {
      FillBoxInto(target, box, pen.color, dirty);
      return dirty.Rect();
    }
    inner = Box{box.left + p, box.top + p, box.right - p, box.bottom - p};
    FillBoxInto(target, Box{box.left, box.top, box.right, inner.top}, pen.color, dirty);
    FillBoxInto(target, Box{box.left, inner.bottom, box.right, box.bottom}, pen.color, dirty);
    FillBoxInto(target, Box{box.left, inner.top, inner.left, inner.bottom}, pen.color, dirty);
    FillBoxInto(target, Box{inner.right, inner.top, box.right, inner.bottom}, pen.color, dirty);
  }
  if (brush.enabled) FillBoxInto(target, inner, brush.color, dirty);
  return dirty.Rect();
}

namespace {

// One row of an ellipse as drawn: the pixels [a0, a1] belong to it, and when `inner` is set
// the pixels [b0, b1] (none when b0 > b1) lie inside its outline, the rest of the row on it.
struct EllipseRow {
  bool any = false;
  bool inner = false;
  i64 a0 = 0, a1 = -1, b0 = 0, b1 = -1;
};

// The rows y0 .. y1 - 1 of the ellipse in `box` with an outline of width p (0: none), in order.
// A one-pixel outline is the set of ellipse pixels with a 4-neighbour outside it, so it is
// closed and thin; a wider pen paints the ring down to the ellipse of the inset box.
template <typename Emit>
void ForEachEllipseRow(Box box, i64 p, i64 y0, i64 y1, Emit&& emit) {
  const EllipseRows outer(box);
  const Box insetBox{box.left + p, box.top + p, box.right - p, box.bottom - p};
  const EllipseRows inset(insetBox);
  // Each row's span is computed once: the row above, this one and the one below slide along.
  EllipseRow up, row, down;
  row.any = outer.Span(y0 - 1, row.a0, row.a1);
  down.any = outer.Span(y0, down.a0, down.a1);
  for (i64 y = y0; y < y1; ++y) {
    up = row;
    row = down;
    down = EllipseRow{};
    down.any = outer.Span(y + 1, down.a0, down.a1);
    EllipseRow out{row.any, false, row.a0, row.a1, 0, -1};
    if (out.any && p == 1) {
      out.inner = up.any && down.any;
      out.b0 = std::max({row.a0 + 1, up.a0, down.a0});
      out.b1 = std::min({row.a1 - 1, up.a1, down.a1});
    } else if (out.any && p > 1) {
      out.inner = !insetBox.IsEmpty() && inset.Span(y, out.b0, out.b1);
    }
    emit(y, out);
  }
}

void DrawEllipseRow(Surface s, i64 y, const EllipseRow& row, i64 p, Stroke pen, Fill brush,
                    Dirty& dirty) {
  if (!row.any) return;
  if (p <= 0) {
    if (brush.enabled) FillSpan(s, y, row.a0, row.a1 + 1, brush.color, dirty);
    return;
  }
  DrawSpans(s, y, row.a0, row.a1, row.inner, row.b0, row.b1, pen, brush, dirty);
}

// An ellipse's rows depend only on the size of its box and the pen's width, not on where the
// box lies, and the game draws the same few small ones (wheels, hubs, markers, holes) over and
// over: their spans are kept, relative to the box's top-left corner, in a small table per
// thread. Larger boxes are computed row by row as they are drawn.
constexpr i64 kCachedEllipseSize = 256;

class EllipseCache {
 public:
  struct Segment {  // pixels [x0, x1) of a row, in the pen's colour or the brush's
    int32_t x0, x1;
    bool pen;
  };
  struct Shape {
    i64 width = 0, height = 0, pen = -1;
    std::vector<uint32_t> rowStart;  // height + 1 offsets into segments
    std::vector<Segment> segments;   // each row's in the order they are painted
    Dirty penArea, brushArea;        // what the segments of each kind cover
  };

  const Shape& Find(i64 width, i64 height, i64 pen) {
    for (const Shape& shape : shapes_) {
      if (shape.width == width && shape.height == height && shape.pen == pen) return shape;
    }
    Shape& shape = shapes_[next_];
    next_ = (next_ + 1) % kShapes;
    Build(shape, width, height, pen);
    return shape;
  }

 private:
  static void Build(Shape& shape, i64 width, i64 height, i64 p) {
    shape.width = width;
    shape.height = height;
    shape.pen = p;
    shape.rowStart.clear();
    shape.segments.clear();
    shape.penArea = Dirty{};
    shape.brushArea = Dirty{};
    const auto add = [&](i64 y, i64 x0, i64 x1, bool pen) {
      if (x0 >= x1) return;
      shape.segments.push_back(Segment{static_cast<int32_t>(x0), static_cast<int32_t>(x1), pen});
      (pen ? shape.penArea : shape.brushArea).Add(x0, x1, y, y + 1);
    };
    // The same spans as DrawEllipseRow paints, in the same order.
    ForEachEllipseRow(Box{0, 0, width, height}, p, 0, height, [&](i64 y, const EllipseRow& row) {
      shape.rowStart.push_back(static_cast<uint32_t>(shape.segments.size()));
      if (!row.any) return;
      if (p <= 0) {
        add(y, row.a0, row.a1 + 1, false);
      } else if (!row.inner || row.b0 > row.b1) {
        add(y, row.a0, row.a1 + 1, true);
      } else {
        add(y, row.a0, row.b0, true);
        add(y, row.b1 + 1, row.a1 + 1, true);
        add(y, row.b0, row.b1 + 1, false);
      }
    });
    shape.rowStart.push_back(static_cast<uint32_t>(shape.segments.size()));
  }

  static constexpr size_t kShapes = 8;
  Shape shapes_[kShapes];
  size_t next_ = 0;
};

}  // namespace

CRect DrawEllipse(Surface target, Box box, Stroke pen, Fill brush) {
  if (!IsDrawable(target) || box.IsEmpty()) return {};
  const i64 p = std::max(pen.width, 0);
  const i64 y0 = std::max<i64>(box.top, 0);
  const i64 y1 = std::min<i64>(box.bottom, target.height);
  if (y0 >= y1) return {};
  Dirty dirty;
  if (box.Width() > kCachedEllipseSize || box.Height() > kCachedEllipseSize) {
    ForEachEllipseRow(box, p, y0, y1, [&](i64 y, const EllipseRow& row) {
      DrawEllipseRow(target, y, row, p, pen, brush, dirty);
    });
    return dirty.Rect();
  }
  // Pens wider than half the box leave no inside: one entry serves them all.
  const i64 widest = std::max<i64>(2, std::max(box.Width(), box.Height()) / 2 + 1);
  const i64 key = p <= 1 ? p : std::min(p, widest);
  thread_local EllipseCache cache;
  const EllipseCache::Shape& shape = cache.Find(box.Width(), box.Height(), key);
  const EllipseCache::Segment* segments = shape.segments.data();
  if (box.left >= 0 && box.top >= 0 && box.right <= target.width && box.bottom <= target.height) {
    // Wholly inside: no clipping, and the area changed is known beforehand.
    for (i64 r = 0; r < shape.height; ++r) {
      COLORREF* row = Row(target, box.top + r) + box.left;
      for (uint32_t k = shape.rowStart[r]; k < shape.rowStart[r + 1]; ++k) {
        const EllipseCache::Segment& g = segments[k];
        if (!g.pen && !brush.enabled) continue;
        FillRun(row + g.x0, static_cast<size_t>(g.x1 - g.x0), g.pen ? pen.color : brush.color);
      }
    }
    const auto addArea = [&](const Dirty& area) {
      const CRect a = area.Rect();
      if (!a.IsEmpty()) {
        dirty.Add(box.left + a.left, box.left + a.right, box.top + a.top, box.top + a.bottom);
      }
    };
    addArea(shape.penArea);
    if (brush.enabled) addArea(shape.brushArea);
    return dirty.Rect();
  }
  for (i64 y = y0; y < y1; ++y) {
    const i64 r = y - box.top;
    for (uint32_t k = shape.rowStart[r]; k < shape.rowStart[r + 1]; ++k) {
      const EllipseCache::Segment& g = segments[k];
      if (!g.pen && !brush.enabled) continue;
      FillSpan(target, y, box.left + g.x0, box.left + g.x1, g.pen ? pen.color : brush.color, dirty);
    }
  }
  return dirty.Rect();
}

namespace {

// Narrow pens walk the steps one by one, stamping each square; only the steps whose major
// coordinate can reach the surface are visited.
void WalkLine(Surface s, const LineSteps& line, i64 x0, i64 y0, i64 before, i64 after,
              COLORREF color, Dirty& dirty) {
  const i64 n = line.Count();
  const bool xMajor = line.XMajor();
  const i64 start = xMajor ? x0 : y0, step = xMajor ? line.StepX() : line.StepY();
  const i64 size = xMajor ? s.width : s.height;
  // Steps k with the major coordinate start + step k in [-after, size - 1 + before].
  i64 k0 = step > 0 ? -after - start : start - (size - 1 + before);
  i64 k1 = step > 0 ? size - 1 + before - start : start + after;
  k0 = std::max<i64>(k0, 0);
  k1 = std::min<i64>(k1, n - 1);
  if (k0 > k1) return;
  i64 minor = line.Minor(k0);
  i64 remainder = line.Remainder(k0);
  const i64 minorStep = xMajor ? line.StepY() : line.StepX();
  const i64 minorStart = xMajor ? y0 : x0;
  const i64 twiceN = 2 * n, twiceD = 2 * line.MinorDelta();
  // Both coordinates only grow or only shrink along the line, so the first and the last step
  // bound all stamps: when those lie inside the surface, nothing needs clipping.
  const i64 left = std::min(line.X(k0), line.X(k1)) - before;
  const i64 right = std::max(line.X(k0), line.X(k1)) + after;
  const i64 top = std::min(line.Y(k0), line.Y(k1)) - before;
  const i64 bottom = std::max(line.Y(k0), line.Y(k1)) + after;
  if (left >= 0 && top >= 0 && right < s.width && bottom < s.height) {
    const i64 width = before + 1 + after;
    for (i64 k = k0; k <= k1; ++k) {
      const i64 major = start + step * k, other = minorStart + minorStep * minor;
      const i64 px = xMajor ? major : other, py = xMajor ? other : major;
      COLORREF* corner = Row(s, py - before) + (px - before);
      for (i64 r = 0; r < width; ++r) {
        FillRun(corner + r * s.width, static_cast<size_t>(width), color);
      }
      remainder += twiceD;
      if (remainder >= twiceN) {
        remainder -= twiceN;
        ++minor;
      }
    }
    dirty.Add(left, right + 1, top, bottom + 1);
    return;
  }
  for (i64 k = k0; k <= k1; ++k) {
    const i64 major = start + step * k, other = minorStart + minorStep * minor;
    const i64 px = xMajor ? major : other, py = xMajor ? other : major;
    for (i64 y = py - before; y <= py + after; ++y) {
      FillSpan(s, y, px - before, px + after + 1, color, dirty);
    }
    remainder += twiceD;
    if (remainder >= twiceN) {
      remainder -= twiceN;
      ++minor;
    }
  }
}

}  // namespace

CRect DrawLine(Surface target, i64 x0, i64 y0, i64 x1, i64 y1, Stroke pen) {
  if (!IsDrawable(target) || pen.width <= 0) return {};
  const LineSteps line(x0, y0, x1, y1);
  const i64 n = line.Count();
  if (n == 0) return {};
  // The stamp of a step at (px, py) covers [px - before, px + after] on both axes.
  const i64 before = pen.width / 2;
  const i64 after = pen.width - 1 - before;
  if (pen.width <= kWalkedPenWidth) {
    Dirty dirty;
    WalkLine(target, line, x0, y0, before, after, pen.color, dirty);
    return dirty.Rect();
  }
  // Wider pens go row by row: the steps that touch a row form one run, found by division, and
  // their stamps join into one span, so the cost does not grow with the pen's width.
  const i64 yFirst = line.Y(0), yLast = line.Y(n - 1);
  const i64 rowLo = std::max<i64>(std::min(yFirst, yLast) - before, 0);
  const i64 rowHi = std::min<i64>(std::max(yFirst, yLast) + after, target.height - 1);
  Dirty dirty;
  for (i64 y = rowLo; y <= rowHi; ++y) {
    i64 k0, k1;
    if (!line.StepsWithYIn(y - after, y + before, k0, k1)) continue;
    // x moves by at most one pixel per step, so the stamps of the run join into one span.
    const i64 xa = line.X(k0), xb = line.X(k1);
    FillSpan(target, y, std::min(xa, xb) - before, std::max(xa, xb) + after + 1, pen.color, dirty);
  }
  return dirty.Rect();
}

CRect DrawTextMask(Surface target, i64 x, i64 y, const TextMask& mask, COLORREF text,
                   COLORREF background) {
  if (!IsDrawable(target) || mask.width <= 0 || mask.height <= 0) return {};
  const i64 i0 = std::max<i64>(0, -x);
  const i64 i1 = std::min<i64>(mask.width, target.width - x);
  const i64 j0 = std::max<i64>(0, -y);
  const i64 j1 = std::min<i64>(mask.height, target.height - y);
  if (i0 >= i1 || j0 >= j1) return {};
  for (i64 j = j0; j < j1; ++j) {
    COLORREF* out = Row(target, y + j) + x;
    const uint8_t* bits = mask.bits.data() + static_cast<size_t>(j) * mask.width;
    for (i64 i = i0; i < i1; ++i) out[i] = bits[i] != 0 ? text : background;
  }
  Dirty dirty;
  dirty.Add(x + i0, x + i1, y + j0, y + j1);
  return dirty.Rect();
}

}  // namespace raster
