// The frame cycle's own steps: composing the whole scene into the back buffer, showing the back
// buffer in the window, and wiping the back buffer back to the bare battlefield. The hit tests
// read the composed pixels, so the order of the copies below is a rule of the game, not a
// matter of looks: whatever comes later covers what came earlier.
#include "app/bramorii_view.h"
#include "render/scene.h"

namespace {

constexpr UINT kSeeThrough = 0xFFFFFF;
constexpr int kHalfRingWidth = 80;

// A transparent copy of a whole picture at its own size.
void DrawSprite(CDC& target, int x, int y, const CDC& sprite, const BITMAP& size) {
  target.TransparentBlt(x, y, size.bmWidth, size.bmHeight, &sprite, 0, 0, size.bmWidth,
                        size.bmHeight, kSeeThrough);
}

// The top `rows` rows of a half ring; none at all for zero or fewer.
void DrawHalfRing(CDC& target, int x, int y, const CDC& ring, int rows) {
  target.TransparentBlt(x, y, kHalfRingWidth, rows, &ring, 0, 0, kHalfRingWidth, rows, kSeeThrough);
}

}  // namespace

void CBRAMORIIView::ComposeFrame() {
  CBRAMORIIDoc& doc = *GetDoc();
  ComposeScene(doc, doc.m_tankLeft, doc.m_tankRight, doc.m_dcBack);
}

void ComposeScene(const CBRAMORIIDoc& doc, const CTank& left, const CTank& right, CDC& back) {
  back.BitBlt(0, 0, doc.m_bmField.bmWidth, doc.m_bmField.bmHeight, &doc.m_dcField, 0, 0, SRCCOPY);
  DrawSprite(back, doc.m_nHouseX, doc.m_nHouseY, doc.m_dcHouse, doc.m_bmHouse);

  DrawSprite(back, doc.m_nCardLeftX, doc.m_nCardLeftY,
             left.m_bAlienHelp ? doc.m_dcCardOn : doc.m_dcCardOff,
             left.m_bAlienHelp ? doc.m_bmCardOn : doc.m_bmCardOff);
  DrawSprite(back, doc.m_nCardRightX, doc.m_nCardRightY,
             right.m_bAlienHelp ? doc.m_dcCardOn : doc.m_dcCardOff,
             right.m_bAlienHelp ? doc.m_bmCardOn : doc.m_bmCardOff);

  DrawSprite(back, doc.m_nRingLeftX, doc.m_nRingLeftY, doc.m_dcRing, doc.m_bmRing);
  DrawSprite(back, doc.m_nRingRightX, doc.m_nRingRightY, doc.m_dcRing, doc.m_bmRing);
  DrawHalfRing(back, doc.m_nRingLeftX, doc.m_nRingLeftY, doc.m_dcHealthRing, left.m_nHealth);
  DrawHalfRing(back, doc.m_nRingRightX, doc.m_nRingRightY, doc.m_dcHealthRing, right.m_nHealth);
  DrawHalfRing(back, doc.m_nFuelRingLeftX, doc.m_nFuelRingLeftY, doc.m_dcFuelRing, left.m_nFuel);
  DrawHalfRing(back, doc.m_nFuelRingRightX, doc.m_nFuelRingRightY, doc.m_dcFuelRing, right.m_nFuel);

  DrawSprite(back, doc.m_nTreeX, doc.m_nTreeY, doc.m_dcTree, doc.m_bmTree);
  DrawSprite(back, 10, 10, doc.m_dcGaugeFrameLeft, doc.m_bmGaugeFrameLeft);
  DrawSprite(back, 800, 10, doc.m_dcGaugeFrameRight, doc.m_bmGaugeFrameRight);

  DrawTankInto(doc, left, TankSide::kLeft, back);
  DrawTankInto(doc, right, TankSide::kRight,
               back);  // second, so it lies on top where the tanks overlap
}

void CBRAMORIIView::PresentFrame() {
  // Before the first paint there is no window context; before the first match the back
  // buffer's description is empty, so the copy below has no size and the title stays.
  if (!m_pDC) return;
  CBRAMORIIDoc& doc = *GetDoc();
  doc.m_bmpBack.Settle();  // the host reads the pixels and asks what changed
  m_pDC->BitBlt(0, 0, doc.m_bmBack.bmWidth, doc.m_bmBack.bmHeight, &doc.m_dcBack, 0, 0, SRCCOPY);
}

void CBRAMORIIView::RestoreField() {
  CBRAMORIIDoc& doc = *GetDoc();
  doc.m_dcBack.BitBlt(0, 0, doc.m_bmField.bmWidth, doc.m_bmField.bmHeight, &doc.m_dcField, 0, 0,
                      SRCCOPY);
}
