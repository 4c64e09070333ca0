// CHelpDlg: the help dialog, template 228; plain information, closed with OK.
#pragma once

#include "framework/dialog.h"
#include "resources/resource_ids.h"

class CHelpDlg : public CDialog {
 public:
  CHelpDlg() : CDialog(res::kDlgHelp) {}
};
