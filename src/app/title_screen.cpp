// The paint handler: the title picture while no match has been set up, the title menu inside
// the very first paint, and on every paint after that either the current frame or, once the
// match is over, the statistics screen.
#include <memory>

#include "app/about_dlg.h"
#include "app/bramorii_view.h"
#include "app/help_dlg.h"
#include "app/menu_dlg.h"
#include "framework/afx_services.h"

void CBRAMORIIView::OnDraw(CDC* dc) {
  CBRAMORIIDoc& doc = *GetDoc();
  if (!doc.m_bStarted) {
    // Straight into the paint surface: the back buffer does not exist before the first match.
    doc.LoadTitlePicture(dc);
    dc->BitBlt(0, 0, doc.m_bmTitle.bmWidth, doc.m_bmTitle.bmHeight, &doc.m_dcTitle, 0, 0, SRCCOPY);
  }
  if (!doc.m_bStarted && !m_bMenuShown) {
    // Set before the first dialog opens: paints that arrive while a dialog is up come back in
    // here and must only redraw the title.
    m_bMenuShown = true;
    m_pDC = std::make_unique<CClientDC>(this);
    int result = CMenuDlg::kAbout;
    while (result == CMenuDlg::kAbout || result == CMenuDlg::kHelp) {
      CMenuDlg menu;
      result = menu.DoModal();
      if (result == CMenuDlg::kAbout) {
        CAboutDlg about;
        about.DoModal();
      } else if (result == CMenuDlg::kHelp) {
        CHelpDlg help;
        help.DoModal();
      }
    }
    if (result != CMenuDlg::kPlay) AfxExitProcess(0);  // ВЫХОД, Escape or the close box
    NewGame();
  }
  if (m_bGameOver) {
    DrawStatistics();
  } else {
    PresentFrame();
  }
}
