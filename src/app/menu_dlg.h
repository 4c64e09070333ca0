// CMenuDlg: the title menu, template 224. Each button ends the dialog with its own code:
// ИГРА 1, СПРАВКА 5, О ПРОГРАММЕ 3, ВЫХОД 4; Escape and the close box give 2.
#pragma once

#include "framework/dialog.h"
#include "resources/resource_ids.h"

class CMenuDlg : public CDialog {
 public:
  static constexpr int kPlay = 1;
  static constexpr int kAbout = 3;
  static constexpr int kExit = 4;
  static constexpr int kHelp = 5;

  CMenuDlg() : CDialog(res::kDlgMenu) {}

 protected:
  void OnButton(int id) override {
    switch (id) {
      case res::IDC_MENU_PLAY:
        EndDialog(kPlay);
        break;
      case res::IDC_MENU_HELP:
        EndDialog(kHelp);
        break;
      case res::IDC_MENU_ABOUT:
        EndDialog(kAbout);
        break;
      case res::IDC_MENU_EXIT:
        EndDialog(kExit);
        break;
      default:
        break;
    }
  }
};
