/*
 * Takes a snapshot of the running view and its document by value. Without an app, view or document
 * the defaults stand, so MayMove refuses both sides.
 */
#include "game/turn_info.h"

#include "app/bramorii_view.h"
#include "framework/app.h"

TurnInfo ReadTurnInfo() {
  TurnInfo info;
  const CWinApp* app = AfxGetApp();
  const auto* view = app ? static_cast<const CBRAMORIIView*>(app->View()) : nullptr;
  if (!view || !view->GetDocument()) return info;
  const CBRAMORIIDoc& doc = *view->GetDoc();
  info.matchOn = doc.m_bStarted;
  info.gameOver = view->m_bGameOver;
  info.leftToMove = doc.m_nTurn != 0;
  info.alienMode = doc.m_bAlienMode;
  return info;
}
