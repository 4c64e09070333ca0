// A small surface for raster tests, and its pixels as text: one character per pixel, chosen by
// a legend of colours, so an expected picture can be written (and a failure read) as art.
#pragma once

#include <map>
#include <string>

#include "render/raster/cdc.h"

struct Canvas {
  CBitmap bitmap;
  CDC dc;

  Canvas(int width, int height, COLORREF fill) {
    bitmap.CreateBitmap(width, height, fill);
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
  }

  // Rows separated by '\n'; a colour missing from the legend shows as '?'.
  std::string Art(const std::map<COLORREF, char>& legend) const {
    std::string out;
    for (int y = 0; y < bitmap.Height(); ++y) {
      for (int x = 0; x < bitmap.Width(); ++x) {
        const auto found = legend.find(dc.GetPixel(x, y));
        out += found != legend.end() ? found->second : '?';
      }
      out += '\n';
    }
    return out;
  }
};

// Joins rows into the form Art returns.
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* row : rows) out += std::string(row) + '\n';
  return out;
}
