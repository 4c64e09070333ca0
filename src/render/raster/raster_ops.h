// The raster primitives behind CDC, as free functions over non-owning views of 32-bit surfaces.
// Each one clips against every surface it touches (it never reads or writes outside them),
// takes 64-bit coordinates so that any int arguments and their differences are safe, and
// returns the area of the target it changed (empty when it drew nothing).
#pragma once

#include <cstdint>
#include <vector>

#include "render/raster/colorref.h"
#include "render/raster/font_engine.h"

namespace raster {

struct Surface {  // rows are `width` pixels apart
  COLORREF* bits = nullptr;
  int width = 0;
  int height = 0;
};

struct ConstSurface {
  const COLORREF* bits = nullptr;
  int width = 0;
  int height = 0;
};

// Half-open, like CRect, but wide enough for box sizes up to 2^32.
struct Box {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  int64_t Width() const { return right - left; }
  int64_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
};

struct Stroke {   // the outline of a shape, or a line
  int width = 1;  // 0: no outline
  COLORREF color = 0;
};

struct Fill {  // the inside of a shape
  bool enabled = true;
  COLORREF color = 0xFFFFFF;
};

// The pixels of a surface that are not `key`, as runs of each row: a transparent copy from it
// then writes only the opaque runs and never reads the target. One flat array holds the lot:
// `height + 1` offsets first, then row y's runs as (begin, length) pairs in
// data[data[y], data[y + 1]), in order along the row.
struct OpaqueRuns {
  COLORREF key = 0;
  uint64_t version = 0;  // the bitmap version it was built from
  int width = 0;
  int height = 0;
  std::vector<uint32_t> data;
};

OpaqueRuns BuildOpaqueRuns(ConstSurface source, COLORREF key);

CRect FillBox(Surface target, Box box, COLORREF color);

// Exact copy of w x h pixels from (sx, sy) of the source to (x, y); source and target may be
// the same surface, overlapping or not.
CRect CopyBlock(Surface target, int64_t x, int64_t y, int64_t w, int64_t h, ConstSurface source,
                int64_t sx, int64_t sy);

// Copies the source box onto the target box, skipping source pixels equal to `key`. Target
// pixel (i, j) of the box takes source pixel (i * sw / w, j * sh / h) of its box (nearest
// neighbour), so enlarging repeats pixels. Nothing is drawn when either box is empty.
// `runs`, when given, must describe `source` for `key`; it is used for unscaled copies.
CRect CopyTransparent(Surface target, Box to, ConstSurface source, Box from, COLORREF key,
                      const OpaqueRuns* runs = nullptr);

CRect DrawRectangle(Surface target, Box box, Stroke pen, Fill brush);
CRect DrawEllipse(Surface target, Box box, Stroke pen, Fill brush);

// The line from (x0, y0) towards (x1, y1), end pixel excluded; each step stamps a square of the
// pen's width with offsets -(w / 2) .. w - 1 - w / 2 around the step's pixel.
CRect DrawLine(Surface target, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Stroke pen);

// The mask's box at (x, y): glyph pixels in `text`, all others in `background`.
CRect DrawTextMask(Surface target, int64_t x, int64_t y, const TextMask& mask, COLORREF text,
                   COLORREF background);

}  // namespace raster
