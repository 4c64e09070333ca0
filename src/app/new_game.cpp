// The new-game set-up: the names dialog, every field of the match and of both players back to
// its starting value, all pictures loaded afresh (so holes and craters are gone), and the first
// frame. It runs from the title menu and from "Новая игра" / Ctrl+N at any time.
#include <string>
#include <string_view>

#include "app/bramorii_view.h"
#include "app/names_dlg.h"
#include "framework/afx_services.h"
#include "text/utf8.h"

namespace {

constexpr size_t kNameChars = 7;

}  // namespace

void CBRAMORIIView::NewGame() {
  CBRAMORIIDoc& doc = *GetDoc();
  CTank& left = doc.m_tankLeft;
  CTank& right = doc.m_tankRight;

  CNamesDlg names;
  if (names.DoModal() != 1) AfxExitProcess(0);  // Cancel, Escape or the close box

  left.SetName(names.m_strFirst);
  right.SetName(names.m_strSecond);
  if (left.GetName().empty()) left.SetName("Новый игрок1");
  if (right.GetName().empty()) right.SetName("Новый игрок2");
  // The defaults are cut too: two players who typed nothing carry the same label. Names are cut
  // by characters, never inside one, and what is kept stays exactly as typed.
  left.SetName(std::string(utf8::First(left.GetName(), kNameChars)));
  right.SetName(std::string(utf8::First(right.GetName(), kNameChars)));

  doc.m_bLaser = false;
  left.m_nMarkSide = -1;
  right.m_nMarkSide = -1;
  left.m_bAlienHelp = false;
  right.m_bAlienHelp = false;
  doc.m_bAlienMode = false;
  doc.m_nAimAreaW = 1020;
  doc.m_nAimAreaH = 740;
  doc.m_nAimX = doc.m_nAimAreaW / 2;
  doc.m_nAimY = doc.m_nAimAreaH / 2;
  doc.m_nSeed = 1256;

  left.SetHealth(80);
  left.SetFuel(80);
  right.SetHealth(80);
  right.SetFuel(80);

  doc.m_nCardLeftX = 100, doc.m_nCardLeftY = 50;
  doc.m_nCardRightX = 850, doc.m_nCardRightY = 50;
  doc.m_nFuelRingLeftX = 10, doc.m_nFuelRingLeftY = 50;
  doc.m_nFuelRingRightX = 920, doc.m_nFuelRingRightY = 50;
  doc.m_nRingLeftX = 10, doc.m_nRingLeftY = 50;
  doc.m_nRingRightX = 920, doc.m_nRingRightY = 50;

  left.m_nX = 100;
  left.m_nY = 600;
  left.SetBarrelX(30);
  left.SetBarrelY(40);
  right.m_nX = 950;
  right.m_nY = 600;
  right.SetBarrelX(30);
  right.SetBarrelY(40);

  doc.m_nTurn = 1;

  left.SetMark1(0.0, 5.5);
  left.SetMark2(0.0, 5.5);
  right.SetMark1(0.0, 5.5);
  right.SetMark2(0.0, 5.5);

  left.m_nDamageFactor = 3;
  right.m_nDamageFactor = 3;

  doc.m_bStarted = true;
  // Without this a match begun after the statistics screen would still count as over: paints
  // would show the statistics and the keys would do nothing.
  m_bGameOver = false;

  left.m_nHits = 0;
  left.m_nShots = 0;
  right.m_nHits = 0;
  right.m_nShots = 0;

  doc.LoadMatchPictures(m_pDC.get());

  ComposeFrame();
  DrawPlayerLabels();
  PresentFrame();
}
