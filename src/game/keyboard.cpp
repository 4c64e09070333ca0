// OnChar: what a character means at this moment. The steps are examined in a fixed order and
// each falls through to the next, so the aiming keys act in every state of a match (even after
// its end), while driving, the barrel and the laser pass the gates only during turn play.
#include "app/bramorii_view.h"
#include "framework/afx_services.h"

void CBRAMORIIView::OnChar(uint32_t ch, uint32_t repeat, uint32_t flags) {
  (void)repeat, (void)flags;  // a held key sends one message per repeat: each acts once
  CBRAMORIIDoc* doc = GetDoc();

  // 1. Space on the statistics screen ends the program, before its key-up arrives.
  if (ch == ' ' && m_bGameOver) AfxExitProcess(0);

  // 2. The aiming mode switch.
  if (ch == 'f') {
    if (!doc->m_bAlienMode) {
      PrepareAimFrame();
      doc->m_bAlienMode = true;
      DrawCrosshair();
      PresentFrame();
    } else {
      ComposeFrame();
      DrawPlayerLabels();
      doc->m_bAlienMode = false;
      PresentFrame();
    }
  }

  // 3. The alien strike, for the player whose turn it is and who has earned it.
  if (ch == 'i' && doc->m_bAlienMode) {
    const bool leftMayStrike = doc->m_tankLeft.m_bAlienHelp && doc->m_nTurn != 0;
    const bool rightMayStrike = doc->m_tankRight.m_bAlienHelp && doc->m_nTurn == 0;
    if (leftMayStrike || rightMayStrike) {
      AlienStrike();
      if (!m_bGameOver) {
        ComposeFrame();
        DrawPlayerLabels();
        PresentFrame();
      }
    }
  } else if (doc->m_bAlienMode) {
    // 4. The crosshair keys.
    switch (ch) {
      case 'd':
        MoveCrosshair(5, 0);
        break;
      case 'a':
        MoveCrosshair(-5, 0);
        break;
      case 'w':
        MoveCrosshair(0, -5);
        break;
      case 's':
        MoveCrosshair(0, 5);
        break;
      default:
        break;
    }
  }

  // 5. The gates of turn play.
  if (!doc->m_bStarted || doc->m_bAlienMode || m_bGameOver) {
    Default();
    return;
  }

  // 6. Driving and the barrel of the active tank.
  if (ch == 'w' || ch == 's' || ch == 'd' || ch == 'a') MoveActiveTank(ch);

  // 7. The laser of the active tank; the turn does not change inside this step.
  doc->m_bLaser = false;
  if (doc->m_nTurn != 0 && ch == 'u' && doc->m_tankLeft.m_nFuel >= 1) FireLaser(TankSide::kLeft);
  if (doc->m_nTurn == 0 && ch == 'u' && doc->m_tankRight.m_nFuel >= 1) FireLaser(TankSide::kRight);

  // 8. A laser shot passes the turn, hit or miss, even one that ended the match.
  if (ch == 'u' && doc->m_bLaser) PassTurn();

  // 9. Every character also goes to the framework's default handling.
  Default();
}
