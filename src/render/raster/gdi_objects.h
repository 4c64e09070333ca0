// Bitmaps, pens, brushes and fonts: the objects a CDC draws with.
// Each owns its pixels or its description by value; selecting one into a CDC copies nothing but
// a pointer (bitmaps, fonts) or the description (pens, brushes).
#pragma once

#include <string>
#include <vector>

#include "render/raster/colorref.h"

// A 32-bit surface of 0x00BBGGRR pixels.
class CBitmap {
 public:
  CBitmap() = default;
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  bool LoadBitmap(UINT resourceId);               // copies the built-in picture; false if none
  bool CreateBitmap(int width, int height, COLORREF fill = 0);  // a blank surface
  int GetObject(int size, BITMAP* out) const;     // fills width and height; returns bytes written
  void DeleteObject();                            // back to empty

  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  COLORREF* Bits() { return pixels_.data(); }
  const COLORREF* Bits() const { return pixels_.data(); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<COLORREF> pixels_;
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
  bool CreateFont(int height, int width, int escapement, int orientation, int weight,
                  BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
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
