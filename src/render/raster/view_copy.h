// ViewCopy: the view's pixels as a window shows them, and which bitmap they were last presented
// from, so that a present copies only what changed: while the copy is unchanged since, a present
// of that bitmap needs only the areas it logged after then, inside the same area, and of those
// only the 16-pixel chunks that differ (present_diff.h). The desktop's and the page's hosts
// keep one each; it touches no window.
#pragma once

#include <cstdint>
#include <vector>

#include "render/raster/gdi_objects.h"

class ViewCopy {
 public:
  void Create(int width, int height);  // white, and nothing presented yet
  CBitmap& Pixels() { return shown_; }
  const CBitmap& Pixels() const { return shown_; }
  // Before the first present the window shows its own colour, not the copy.
  bool Presented() const { return presented_; }

  // Brings the copy up to `pixels` in `area` (clipped to both) and sets `boxes` to the view's
  // rectangles that changed: on the first present the whole view, which the window shows from
  // then on. False, with nothing changed, when the area holds nothing of the view.
  bool Present(const CBitmap& pixels, const CRect& area, std::vector<CRect>& boxes);

 private:
  CBitmap shown_;
  bool presented_ = false;
  const CBitmap* source_ = nullptr;
  uint64_t sourceVersion_ = 0;
  CRect sourceArea_;
  uint64_t shownVersion_ = 0;
  std::vector<CRect> regions_;  // scratch
};
