// CNamesDlg: the players' names, template 208. Both edits start empty on every run; OK stores
// their texts, unvalidated, in m_strFirst (edit 1006) and m_strSecond (edit 1008). Each player's
// box also says whether the computer plays that side, and at which level (index 0 to 2 of its
// radio buttons); those start as the caller sets them.
#pragma once

#include "framework/dialog.h"
#include "resources/resource_ids.h"

class CNamesDlg : public CDialog {
 public:
  CNamesDlg() : CDialog(res::kDlgNames) {}

  CString m_strFirst;   // the first player: the left tank, moves first
  CString m_strSecond;  // the second player: the right tank
  bool m_bFirstComputer = false;
  bool m_bSecondComputer = false;
  int m_nFirstLevel = 1;  // radio index: 0 "новичок", 1 "стрелок", 2 "снайпер"; -1 none
  int m_nSecondLevel = 1;

  // The computer needs no name typed: with it on the left, the person's name comes first.
  int InitialFocus() const override {
    return m_bFirstComputer && !m_bSecondComputer ? res::IDC_EDIT_SECOND : 0;
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, res::IDC_EDIT_FIRST, m_strFirst);
    DDX_Text(pDX, res::IDC_EDIT_SECOND, m_strSecond);
    DDX_Check(pDX, res::IDC_COMPUTER_FIRST, m_bFirstComputer);
    DDX_Check(pDX, res::IDC_COMPUTER_SECOND, m_bSecondComputer);
    DDX_Radio(pDX, res::IDC_LEVEL_FIRST_1, m_nFirstLevel);
    DDX_Radio(pDX, res::IDC_LEVEL_SECOND_1, m_nSecondLevel);
  }
};
