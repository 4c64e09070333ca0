// The alien aiming mode: a square crosshair whose box shows, doubled, the 20 x 20 square of
// the scene below and to the right of its centre, which holds the point a strike would hit.
#include <cstdint>
#include <limits>

#include "app/bramorii_view.h"

namespace {

// The crosshair has no limits, but it must never overflow: it stops far beyond any window.
int StepWithoutOverflow(int value, int step) {
  constexpr int64_t kFar = std::numeric_limits<int32_t>::max() / 2;
  const int64_t next = static_cast<int64_t>(value) + step;
  return next > kFar || next < -kFar ? value : static_cast<int>(next);
}

}  // namespace

void CBRAMORIIView::PrepareAimFrame() {
  CBRAMORIIDoc* doc = GetDoc();
  ComposeFrame();
  doc->m_bmpBack.Settle();  // the snapshot copies its pixels
  // The copy is taken before the labels, so the magnifier never shows a name.
  doc->m_dcSnapshot.BitBlt(0, 0, doc->m_bmBack.bmWidth, doc->m_bmBack.bmHeight, &doc->m_dcBack, 0,
                           0, SRCCOPY);
  DrawPlayerLabels();
  doc->m_dcBack.SelectObject(&doc->m_penAim);
  doc->m_dcBack.SelectStockObject(HOLLOW_BRUSH);
}

void CBRAMORIIView::DrawCrosshair() {
  CBRAMORIIDoc* doc = GetDoc();
  CDC& back = doc->m_dcBack;
  const int cx = doc->m_nAimX, cy = doc->m_nAimY;
  // Only the part of the square inside the scene copy is read and drawn.
  back.TransparentBlt(cx - 20, cy - 20, 40, 40, &doc->m_dcSnapshot, cx, cy, 20, 20, 0xFFFFFF);
  back.Rectangle(cx - 20, cy - 20, cx + 20, cy + 20);
  back.MoveTo(cx - 20, cy);
  back.LineTo(cx - 5, cy);
  back.MoveTo(cx + 20, cy);
  back.LineTo(cx + 5, cy);
  back.MoveTo(cx, cy - 20);
  back.LineTo(cx, cy - 5);
  back.MoveTo(cx, cy + 20);
  back.LineTo(cx, cy + 5);
}

void CBRAMORIIView::MoveCrosshair(int dx, int dy) {
  CBRAMORIIDoc* doc = GetDoc();
  PrepareAimFrame();
  doc->m_nAimX = StepWithoutOverflow(doc->m_nAimX, dx);
  doc->m_nAimY = StepWithoutOverflow(doc->m_nAimY, dy);
  DrawCrosshair();
  PresentFrame();
}
