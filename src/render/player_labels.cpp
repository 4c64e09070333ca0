// The players' names above their tanks, written into the back buffer in its default font: white
// on crimson for the left player, dark slate on yellow for the right. The label colours belong
// to no tank's colour set, so a label over a barrel never reads as a tank.
#include "app/bramorii_view.h"
#include "render/scene.h"

void CBRAMORIIView::DrawPlayerLabels() {
  CBRAMORIIDoc& doc = *GetDoc();
  DrawLabelsInto(doc.m_tankLeft, doc.m_tankRight, doc.m_dcBack);
}

void DrawLabelsInto(const CTank& left, const CTank& right, CDC& back) {
  back.SetBkColor(0x7800C8);
  back.SetTextColor(0xFFFFFA);
  back.TextOut(left.m_nX - 50, left.m_nY - 80, left.m_strName);
  back.SetTextColor(0x5A5A32);
  back.SetBkColor(0x00E7DC);
  // The right label starts at the tank's middle, not 50 pixels left of it like the left one.
  back.TextOut(right.m_nX, right.m_nY - 80, right.m_strName);
}
