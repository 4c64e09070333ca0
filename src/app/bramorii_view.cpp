#include "app/bramorii_view.h"

#include "app/about_dlg.h"
#include "app/help_dlg.h"
#include "resources/resource_ids.h"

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
      return false;
  }
}

void CBRAMORIIView::OnFileNew() { NewGame(); }

void CBRAMORIIView::OnAppAbout() {
  CAboutDlg dialog;
  dialog.DoModal();
}

void CBRAMORIIView::OnGameHelp() {
  CHelpDlg dialog;
  dialog.DoModal();
}
