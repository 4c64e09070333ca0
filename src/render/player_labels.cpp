// The players' names above their tanks, written into the back buffer in its default font: white
// on crimson for the left player, dark slate on yellow for the right. The label colours belong
// to no tank's colour set, so a label over a barrel never reads as a tank.
#include "app/bramorii_view.h"

void CBRAMORIIView::DrawPlayerLabels() {
  CBRAMORIIDoc& doc = *GetDoc();
  CDC& back = doc.m_dcBack;
  const CTank& left = doc.m_tankLeft;
  const CTank& right = doc.m_tankRight;

  back.SetBkColor(0x7800C8);
  back.SetTextColor(0xFFFFFA);
  back.TextOut(left.m_nX - 50, left.m_nY - 80, left.m_strName);
  back.SetTextColor(0x5A5A32);
  back.SetBkColor(0x00E7DC);
  // The right label starts at the tank's middle, not 50 pixels left of it like the left one.
  back.TextOut(right.m_nX, right.m_nY - 80, right.m_strName);
}
