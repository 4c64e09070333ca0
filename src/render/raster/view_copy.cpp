#include "render/raster/view_copy.h"

#include <algorithm>

#include "render/raster/present_diff.h"

namespace {

bool Same(const CRect& a, const CRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void ViewCopy::Create(int width, int height) {
  shown_.CreateBitmap(width, height, 0xFFFFFF);
  presented_ = false;
  source_ = nullptr;
}

bool ViewCopy::Present(const CBitmap& pixels, const CRect& area, std::vector<CRect>& boxes) {
  const CRect inView = area.Intersect(
      {0, 0, std::min(shown_.Width(), pixels.Width()), std::min(shown_.Height(), pixels.Height())});
  boxes.clear();
  if (inView.IsEmpty()) return false;
  const bool first = !presented_;
  presented_ = true;
  if (&pixels == &shown_) {
    boxes.push_back(inView);  // drawn straight into the copy: all of it is new
    source_ = nullptr;
  } else {
    regions_.clear();
    const bool sinceLast = source_ == &pixels && shown_.Version() == shownVersion_ &&
                           Same(inView, sourceArea_) &&
                           pixels.ChangesSince(sourceVersion_, regions_);
    if (!sinceLast) regions_.assign(1, inView);
    for (CRect& r : regions_) r = r.Intersect(inView);
    JoinOverlapping(regions_);
    const raster::ConstSurface frame{pixels.Bits(), pixels.Width(), pixels.Height()};
    const raster::Surface view{shown_.Bits(), shown_.Width(), shown_.Height()};
    for (const CRect& r : regions_) {
      if (!r.IsEmpty()) CopyDifferences(frame, view, r, boxes);
    }
    source_ = &pixels;
    sourceVersion_ = pixels.Version();
    sourceArea_ = inView;
    shownVersion_ = shown_.Version();
  }
  // Until now the window showed its own colour, not the copy: from here on it shows the copy
  // everywhere, as the differences above assume.
  if (first) boxes.assign(1, {0, 0, shown_.Width(), shown_.Height()});
  return true;
}
