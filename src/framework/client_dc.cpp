#include "framework/client_dc.h"

#include <algorithm>

#include "framework/host.h"

CClientDC::CClientDC(CView* view) {
  (void)view;  // one view per window: its pixels are the host's
  CreateCompatibleDC(nullptr);
  SelectObject(&Host().ViewPixels());
}

void CClientDC::OnPixelsChanged(const CRect& area) {
  Host().PresentView(*GetSelectedBitmap(), area);
}

bool CClientDC::OnBlockCopy(int x, int y, int width, int height, const CBitmap& source, int sx,
                            int sy) {
  if (x != sx || y != sy) return false;  // elsewhere in the window: copied, then shown
  const CBitmap& view = *GetSelectedBitmap();
  // The copy as BitBlt would clip it: inside the source and inside the window. 64 bits, so
  // that no coordinates can overflow.
  const auto clip = [](int64_t v, int64_t hi) {
    return static_cast<int>(std::clamp<int64_t>(v, 0, hi));
  };
  const int64_t right = int64_t{x} + std::max(width, 0);
  const int64_t bottom = int64_t{y} + std::max(height, 0);
  const int w = std::min(view.Width(), source.Width());
  const int h = std::min(view.Height(), source.Height());
  const CRect area{clip(x, w), clip(y, h), clip(right, w), clip(bottom, h)};
  if (!area.IsEmpty()) Host().PresentView(source, area);
  return true;
}
