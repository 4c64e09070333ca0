// The bonus ladder: a player's 2nd to 6th cannon or laser hit each earn one reward (damage factor
// 2, then 4, alien help, full health, full laser fuel), announced by a pop-up picture in the
// middle of the field or, for alien help, by the player's card changing colour.
#include "app/bramorii_view.h"
#include "framework/afx_services.h"

namespace {

// Shows `picture` at (300, 200) over the current frame for 700 ms, then redraws without it.
void ShowPopup(CBRAMORIIView& view, const CDC& picture) {
  CBRAMORIIDoc* doc = view.GetDoc();
  const int w = picture.Width();
  const int h = picture.Height();
  doc->m_dcBack.TransparentBlt(300, 200, w, h, &picture, 0, 0, w, h, 0xFFFFFF);
  view.PresentFrame();
  Sleep(700);
  view.ComposeFrame();
  view.DrawPlayerLabels();
  view.PresentFrame();
}

}  // namespace

void CBRAMORIIView::ApplyBonusLadder(CTank& shooter) {
  // Rungs are matched for equality and the hit count only grows, so each pays out once.
  switch (shooter.m_nHits) {
    case 2:
      // The pop-up promises double damage, yet the factor drops from its start of 3 to 2: a hit
      // now costs 6 instead of 9. That is the rule, not a slip; the third hit raises it to 4.
      shooter.m_nDamageFactor = 2;
      ShowDamageBonus();
      break;
    case 3:
      shooter.m_nDamageFactor = 4;
      ShowDamageBonus();
      break;
    case 4:
      shooter.m_bAlienHelp = true;
      ComposeFrame();  // the card turns green
      DrawPlayerLabels();
      PresentFrame();
      break;
    case 5:
      shooter.m_nHealth = CTank::kFullHealth;
      ShowHealthBonus();
      break;
    case 6:
      shooter.m_nFuel = CTank::kFullFuel;
      ShowFuelBonus();
      break;
    default:
      break;
  }
}

void CBRAMORIIView::ShowDamageBonus() {
  ShowPopup(*this, GetDoc()->m_dcPopDamage);
}

void CBRAMORIIView::ShowHealthBonus() {
  ShowPopup(*this, GetDoc()->m_dcPopHealth);
}

void CBRAMORIIView::ShowFuelBonus() {
  ShowPopup(*this, GetDoc()->m_dcPopFuel);
}
