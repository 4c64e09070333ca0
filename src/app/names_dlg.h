// CNamesDlg: the players' names, template 208. Both edits start empty on every run; OK stores
// their texts, unvalidated, in m_strFirst (edit 1006) and m_strSecond (edit 1008).
#pragma once

#include "framework/dialog.h"
#include "resources/resource_ids.h"

class CNamesDlg : public CDialog {
 public:
  CNamesDlg() : CDialog(res::kDlgNames) {}

  CString m_strFirst;   // the first player: the left tank, moves first
  CString m_strSecond;  // the second player: the right tank

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, res::IDC_EDIT_FIRST, m_strFirst);
    DDX_Text(pDX, res::IDC_EDIT_SECOND, m_strSecond);
  }
};
