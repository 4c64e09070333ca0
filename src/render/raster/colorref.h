// Colours and small geometry types of the raster layer.
// A colour is 0x00BBGGRR: red in the low byte, blue in the high byte, compared for equality.
#pragma once

#include <algorithm>
#include <cstdint>

using COLORREF = uint32_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using BYTE = uint8_t;

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) {
  return c & 0xFF;
}
constexpr int GetGValue(COLORREF c) {
  return (c >> 8) & 0xFF;
}
constexpr int GetBValue(COLORREF c) {
  return (c >> 16) & 0xFF;
}

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;  // GetPixel outside a surface
inline constexpr DWORD SRCCOPY = 0x00CC0020;

// Pen styles and stock objects the game uses.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DOT = 2;
inline constexpr int HOLLOW_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;

struct CPoint {
  int x = 0;
  int y = 0;
};

// Half-open rectangle: left and top inclusive, right and bottom exclusive.
struct CRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  // The pixels it holds; wide enough for any two sides' product.
  int64_t Area() const { return IsEmpty() ? 0 : int64_t{Width()} * Height(); }
  // What lies in both; when nothing does, the empty rectangle at the origin, so that empty
  // results compare equal.
  CRect Intersect(const CRect& other) const {
    const CRect r{std::max(left, other.left), std::max(top, other.top),
                  std::min(right, other.right), std::min(bottom, other.bottom)};
    return r.IsEmpty() ? CRect{} : r;
  }
  // The box around both, by their corners: the change logs only ever join boxes that hold
  // pixels, and a caller with an empty one leaves it out itself.
  CRect Union(const CRect& other) const {
    return CRect{std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                 std::max(bottom, other.bottom)};
  }
};

// The description of a bitmap that GetObject fills in; only width and height mean anything.
struct BITMAP {
  int bmType = 0;
  int bmWidth = 0;
  int bmHeight = 0;
  int bmWidthBytes = 0;
  uint16_t bmPlanes = 1;
  uint16_t bmBitsPixel = 32;
  void* bmBits = nullptr;
};
