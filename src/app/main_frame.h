// CMainFrame: the main window: caption "Бранодол", at (0, 0), 1010 pixels wide, neither
// resizable nor maximisable; a menu bar, the view and a status bar.
#pragma once

#include "framework/view.h"

class CMainFrame : public CFrameWnd {
 public:
  static constexpr uint32_t kStyle = 0xCA0000;  // caption, system menu, minimise box

  bool PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate() override;
};
