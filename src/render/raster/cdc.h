// CDC: a drawing surface. It draws into the bitmap selected into it with the selected pen, brush
// and font. Every operation clips against the target and never reads outside its source; with no
// bitmap selected, drawing does nothing and GetPixel returns CLR_INVALID.
//
// Exact semantics the game's pixel tests rely on:
//  - Rectangle/Ellipse fill the box (left, top, right, bottom) with right and bottom exclusive;
//    the outline is drawn inside the box in the pen's width, the inside in the brush; the hollow
//    brush fills nothing. A pen wider than 1 is solid whatever its style (and so is a dotted pen
//    of width 1). Empty or reversed boxes draw nothing.
//  - An ellipse holds the pixels whose centres lie inside it, plus its two axes; a 1-pixel
//    outline is its pixels with a 4-neighbour outside, a wider one the ring down to the ellipse
//    of the box inset by the pen's width.
//  - LineTo draws from the current point up to, but not including, the end point, then moves
//    the current point there. A pen of width w stamps a w x w square on every step.
//  - TransparentBlt skips source pixels equal to the transparent colour, repeats pixels when
//    enlarging (nearest neighbour), and draws nothing for a zero or negative size.
//  - TextOut draws an opaque box of the background colour, as large as the text, then the
//    glyphs in the text colour, top-left at (x, y).
//
// A BitBlt of a whole bitmap onto another of the same size (restoring the back buffer from the
// battlefield each frame) copies only what was drawn onto the target since it last received
// that same source, when neither has changed in any other way meanwhile: the result is the
// same, and it is reported as the whole area, as any copy is. When the frame drawn since can be
// drawn again call by call and the target records frames (the back buffer), even that copy
// waits: the calls of the new frame that equal the old frame's, in order, are not drawn at all,
// and the first that differs, or CBitmap::Settle, restores and redraws only where the old frame's
// remaining calls drew (frame_repeat.cpp). Reading a bitmap whose frame is pending (GetPixel, a
// copy from it) asserts: its reader settles it first (README.md in this folder).
// Every bitmap also logs the areas it changed (CBitmap::ChangesSince), so a host shows only what
// changed since its last present: after a frame, only what its calls drew differently.
#pragma once

#include <memory>
#include <string_view>

#include "render/raster/colorref.h"
#include "render/raster/gdi_objects.h"

namespace raster {
struct Surface;
}

class CDC {
 public:
  CDC() = default;
  virtual ~CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // A memory surface; the argument is accepted for the shape of the call and may be null.
  bool CreateCompatibleDC(CDC* compatibleWith);
  void DeleteDC();  // deselects everything

  CBitmap* SelectObject(CBitmap* bitmap);  // returns the previous one
  CPen* SelectObject(CPen* pen);           // returns the previous pen object, null for stock
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);   // null selects the default font
  void SelectStockObject(int index);  // HOLLOW_BRUSH or WHITE_PEN

  bool BitBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, DWORD rop);
  bool TransparentBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy,
                      int sourceWidth, int sourceHeight, UINT transparentColor);
  COLORREF GetPixel(int x, int y) const;
  COLORREF SetPixel(int x, int y, COLORREF color);  // returns the colour set, or CLR_INVALID
  bool Ellipse(int left, int top, int right, int bottom);
  bool Rectangle(int left, int top, int right, int bottom);
  CPoint MoveTo(int x, int y);  // returns the previous current point
  bool LineTo(int x, int y);
  bool TextOut(int x, int y, std::string_view utf8);
  CPoint GetTextExtent(std::string_view utf8) const;  // width and height of TextOut's box
  COLORREF SetTextColor(COLORREF color);              // return the previous colour
  COLORREF SetBkColor(COLORREF color);

  CBitmap* GetSelectedBitmap() const { return bitmap_; }
  int Width() const { return bitmap_ ? bitmap_->Width() : 0; }
  int Height() const { return bitmap_ ? bitmap_->Height() : 0; }

 protected:
  // Called after every operation that changed pixels, with the changed area (already clipped).
  // The window's drawing context overrides it to show the change at once.
  virtual void OnPixelsChanged(const CRect& area) { (void)area; }
  // Called by BitBlt from another bitmap before it copies anything; true when the context has
  // dealt with the copy itself. The window's context shows the source at once instead of
  // copying it into the window's pixels first.
  virtual bool OnBlockCopy(int x, int y, int width, int height, const CBitmap& source, int sx,
                           int sy) {
    (void)x, (void)y, (void)width, (void)height, (void)source, (void)sx, (void)sy;
    return false;
  }

 private:
  raster::Surface Target();  // the selected bitmap's pixels, not yet marked changed
  bool HasTarget() const;
  void SettleSelfCopy(const CDC* source);
  // Marks the area changed in the selected bitmap, with the call that drew it, then reports it.
  void Changed(const CRect& area, raster::DrawKey&& key,
               std::shared_ptr<const CBitmap*> source = nullptr);
  // Reports a call the bitmap took as drawn without drawing it (CBitmap::Repeats).
  bool Repeated(const CRect& area);
  raster::DrawKey ShapeKey(uint32_t kind, int left, int top, int right, int bottom) const;

  struct PenState {
    bool null = false;
    int width = 1;
    COLORREF color = 0;
  };
  struct BrushState {
    bool hollow = false;
    COLORREF color = 0xFFFFFF;
  };

  CBitmap* bitmap_ = nullptr;
  CPen* pen_ = nullptr;
  CBrush* brush_ = nullptr;
  CFont* font_ = nullptr;
  PenState penState_;
  BrushState brushState_;
  CPoint current_;
  COLORREF textColor_ = 0x000000;
  COLORREF bkColor_ = 0xFFFFFF;
};
