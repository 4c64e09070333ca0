// Bitmaps, pens, brushes and fonts: the objects a CDC draws with.
// Each owns its pixels or its description by value; selecting one into a CDC copies nothing but
// a pointer (bitmaps, fonts) or the description (pens, brushes).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/raster/colorref.h"

namespace raster {
struct OpaqueRuns;
}

// A 32-bit surface of 0x00BBGGRR pixels. Not thread-safe: even const use may update the cache
// that speeds up transparent copies from it.
class CBitmap {
 public:
  CBitmap();
  ~CBitmap();
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  bool LoadBitmap(UINT resourceId);  // copies the built-in picture; false if none
  bool CreateBitmap(int width, int height, COLORREF fill = 0);  // a blank surface
  int GetObject(int size, BITMAP* out) const;  // fills width and height; returns bytes written
  void DeleteObject();                         // back to empty

  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Writable pixels. Write through the pointer before the next drawing call that reads this
  // bitmap: taking it marks the pixels changed, and later writes would go unnoticed.
  COLORREF* Bits() {
    ++version_;
    return pixels_.data();
  }
  const COLORREF* Bits() const { return pixels_.data(); }

  // The runs of pixels other than `key`, for transparent copies. Built when an unchanged bitmap
  // is copied with the same key a second time and kept until its pixels change; null before.
  const raster::OpaqueRuns* OpaqueRunsFor(COLORREF key) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<COLORREF> pixels_;
  uint64_t version_ = 0;  // changes whenever the pixels may have changed
  mutable std::unique_ptr<raster::OpaqueRuns> runs_;
  mutable uint64_t askedVersion_ = UINT64_MAX;  // the last request that found no runs
  mutable COLORREF askedKey_ = 0;
};

class CPen {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  CPen(const CPen&) = delete;
  CPen& operator=(const CPen&) = delete;
  bool CreatePen(int style, int width, COLORREF color);

  int Style() const { return style_; }
  int WidthPx() const { return width_; }
  COLORREF Color() const { return color_; }

 private:
  int style_ = PS_SOLID;
  int width_ = 1;
  COLORREF color_ = 0;
};

class CBrush {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  CBrush(const CBrush&) = delete;
  CBrush& operator=(const CBrush&) = delete;
  bool CreateSolidBrush(COLORREF color);

  COLORREF Color() const { return color_; }

 private:
  COLORREF color_ = 0xFFFFFF;
};

// A font request; the font engine turns it into glyphs. Height is the cell height in pixels.
class CFont {
 public:
  CFont() = default;
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;
  bool CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                  BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* faceName);
  void DeleteObject() { created_ = false; }

  bool IsCreated() const { return created_; }
  int Height() const { return height_; }
  int Weight() const { return weight_; }
  const std::string& Face() const { return face_; }

 private:
  bool created_ = false;
  int height_ = 0;
  int weight_ = 400;
  std::string face_;
};
