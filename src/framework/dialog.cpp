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
  result_ = -1;
  itemText_.clear();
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

void CDialog::OnCommand(int id) {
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
  UpdateData(true);
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}
