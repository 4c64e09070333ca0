// CDialog: a modal dialog on a built-in template. DoModal runs it on the host and returns the
// code given to EndDialog: OK gives 1 after data exchange; Cancel, Escape and the close box 2.
#pragma once

#include <map>
#include <string>

#include "framework/framework_ids.h"
#include "framework/host.h"
#include "framework/view.h"

using CString = std::string;  // UTF-8 text

class CDialog;

class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, bool save) : m_pDlgWnd(dialog), m_bSaveAndValidate(save) {}
  CDialog* m_pDlgWnd;
  bool m_bSaveAndValidate;  // true: controls to members; false: members to controls
};

// Binds the text of edit `id` to `value`, both ways; no validation, no length limit.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
// Binds check box `id` to `value`, both ways.
void DDX_Check(CDataExchange* pDX, int id, bool& value);
// Binds the radio group that starts with `firstId` to the index of its ticked button, both ways;
// -1 when none is ticked.
void DDX_Radio(CDataExchange* pDX, int firstId, int& index);

class CDialog : public CWnd, public IDialogModel {
 public:
  // The owner is always the main window, whatever `parent` says.
  explicit CDialog(int templateId, CWnd* parent = nullptr);
  ~CDialog() override = default;

  virtual int DoModal();
  void EndDialog(int result);
  bool UpdateData(bool saveAndValidate = true);

  // IDialogModel
  const DialogTemplate& Template() const override;
  std::string GetItemText(int id) const override;
  void SetItemText(int id, const std::string& text) override;
  bool GetItemCheck(int id) const override;
  void SetItemCheck(int id, bool checked) override;
  void OnCommand(int id) override;
  bool Ended() const override { return ended_; }

 protected:
  virtual bool OnInitDialog();  // pushes members into the controls
  virtual void DoDataExchange(CDataExchange* pDX) { (void)pDX; }
  virtual void OnOK();      // data exchange, then EndDialog(IDOK)
  virtual void OnCancel();  // EndDialog(IDCANCEL)
  // A button other than OK and Cancel: the dialog's message map. Does nothing by default.
  virtual void OnButton(int id) { (void)id; }

 private:
  int templateId_;
  bool ended_ = false;
  int result_ = -1;
  std::map<int, std::string> itemText_;
  std::map<int, bool> itemCheck_;
};
