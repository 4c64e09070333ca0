// CAboutDlg: the about dialog, template 226; plain information, closed with OK.
#pragma once

#include "framework/dialog.h"
#include "resources/resource_ids.h"

class CAboutDlg : public CDialog {
 public:
  CAboutDlg() : CDialog(res::kDlgAbout) {}
};
