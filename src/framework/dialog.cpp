/*
 * A dialog keeps its control state in two maps, itemText_ and itemCheck_, keyed by control id.
 * DoModal empties them, fills them from the members through DoDataExchange and lets the host run
 * the dialog. OK runs the same exchange the other way, so one DoDataExchange serves both
 * directions.
 */
#include "framework/dialog.h"

#include <cassert>

#include "framework/app.h"
#include "framework/framework_ids.h"

void DDX_Text(CDataExchange* pDX, int id, CString& value) {
  if (pDX->m_bSaveAndValidate) {
    value = pDX->m_pDlgWnd->GetItemText(id);
  } else {
    pDX->m_pDlgWnd->SetItemText(id, value);
  }
}

void DDX_Check(CDataExchange* pDX, int id, bool& value) {
  if (pDX->m_bSaveAndValidate) {
    value = pDX->m_pDlgWnd->GetItemCheck(id);
  } else {
    pDX->m_pDlgWnd->SetItemCheck(id, value);
  }
}

void DDX_Radio(CDataExchange* pDX, int firstId, int& index) {
  const auto& controls = pDX->m_pDlgWnd->Template().controls;
  size_t first = 0;
  while (first < controls.size() && controls[first].id != firstId) ++first;
  // Stays -1 when no button of the group is ticked.
  if (pDX->m_bSaveAndValidate) index = -1;
  for (size_t i = first; i < controls.size(); ++i) {
    // The group ends at the first control that is not a radio button. Positions count from
    // firstId: if it stands at 5 and the button at 7 is ticked, index becomes 2.
    if (controls[i].kind != ControlKind::kRadioButton) break;
    const int n = static_cast<int>(i - first);
    if (pDX->m_bSaveAndValidate) {
      if (index < 0 && pDX->m_pDlgWnd->GetItemCheck(controls[i].id)) index = n;
    } else {
      pDX->m_pDlgWnd->SetItemCheck(controls[i].id, n == index);
    }
  }
}

CDialog::CDialog(int templateId, CWnd* parent) : templateId_(templateId) {
  (void)parent;
}

const DialogTemplate& CDialog::Template() const {
  const CWinApp* app = AfxGetApp();
  assert(app && "dialogs need the application's templates");
  const DialogTemplate* t = app->Resources().FindDialogTemplate(templateId_);
  assert(t && "dialog template missing");
  return *t;
}

int CDialog::DoModal() {
  ended_ = false;
  // Remains the result if the host returns without EndDialog having been called.
  result_ = -1;
  // Must come before OnInitDialog, which writes the starting values into these maps.
  itemText_.clear();
  itemCheck_.clear();
  OnInitDialog();
  Host().RunModal(*this);
  return result_;
}

void CDialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
}

bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return true;
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

std::string CDialog::GetItemText(int id) const {
  auto it = itemText_.find(id);
  return it == itemText_.end() ? std::string() : it->second;
}

void CDialog::SetItemText(int id, const std::string& text) {
  itemText_[id] = text;
}

bool CDialog::GetItemCheck(int id) const {
  auto it = itemCheck_.find(id);
  return it != itemCheck_.end() && it->second;
}

void CDialog::SetItemCheck(int id, bool checked) {
  itemCheck_[id] = checked;
  // Unticking leaves the rest of the group alone, so a group may have no button ticked.
  if (!checked) return;
  // Ticking a radio button unticks the others of its group: the run of radio buttons around it.
  const auto& controls = Template().controls;
  size_t at = 0;
  while (at < controls.size() && controls[at].id != id) ++at;
  if (at == controls.size() || controls[at].kind != ControlKind::kRadioButton) return;
  const auto isRadio = [&](size_t i) { return controls[i].kind == ControlKind::kRadioButton; };
  size_t first = at;
  while (first > 0 && isRadio(first - 1)) --first;
  for (size_t i = first; i < controls.size() && isRadio(i); ++i) {
    // Written straight into the map, as the group's bounds are already known here.
    if (i != at) itemCheck_[controls[i].id] = false;
  }
}

void CDialog::OnCommand(int id) {
  // Once the dialog has ended, further commands are ignored and cannot change its result.
  if (ended_) return;
  if (id == IDOK) {
    OnOK();
  } else if (id == IDCANCEL) {
    OnCancel();
  } else {
    OnButton(id);
  }
}

void CDialog::OnOK() {
  // Stores the controls in the members before the dialog ends, so they are ready when DoModal
  // returns.
  UpdateData(true);
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  // No exchange here: the members keep the values they had before the dialog opened.
  EndDialog(IDCANCEL);
}
