/*
 * Routes menu commands to the new-game set-up and the two information dialogs, and keeps the
 * status bar text current while idle.
 */
#include "app/bramorii_view.h"

#include "app/about_dlg.h"
#include "app/help_dlg.h"
#include "framework/host.h"
#include "resources/resource_ids.h"
#include "text/translate.h"

CBRAMORIIView::CBRAMORIIView() = default;
CBRAMORIIView::~CBRAMORIIView() = default;

bool CBRAMORIIView::OnCommand(uint32_t id) {
  switch (id) {
    case res::ID_FILE_NEW:
      OnFileNew();
      return true;
    case res::ID_APP_ABOUT:
      OnAppAbout();
      return true;
    case res::ID_GAME_HELP:
      OnGameHelp();
      return true;
    default:
      // False reports the command as not handled here.
      return false;
  }
}

void CBRAMORIIView::OnFileNew() {
  NewGame();
}

void CBRAMORIIView::OnIdle() {
  const CBRAMORIIDoc* doc = GetDoc();
  std::string status = Tr("Ready");
  if (doc->m_bStarted && !m_bGameOver) {
    // A nonzero m_nTurn means the left player moves.
    status = Tr("Ходит: ") + (doc->m_nTurn ? doc->m_tankLeft : doc->m_tankRight).m_strName;
  }
  // Idle calls can repeat often, so the host is told only when the text differs from the last one
  // sent.
  if (status != m_strStatus) {
    m_strStatus = status;
    Host().SetStatusText(status);
  }
}

void CBRAMORIIView::OnAppAbout() {
  CAboutDlg dialog;
  dialog.DoModal();
}

void CBRAMORIIView::OnGameHelp() {
  CHelpDlg dialog;
  dialog.DoModal();
}
