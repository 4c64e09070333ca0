// ForwardingDialog: a dialog model that passes every call on to another model. Layers that
// watch or steer a dialog on its way to the host (the recording host, the network host) derive
// from it and override only the calls they change.
#pragma once

#include "framework/host.h"

class ForwardingDialog : public IDialogModel {
 public:
  explicit ForwardingDialog(IDialogModel& inner) : inner_(inner) {}

  const DialogTemplate& Template() const override { return inner_.Template(); }
  std::string GetItemText(int id) const override { return inner_.GetItemText(id); }
  void SetItemText(int id, const std::string& text) override { inner_.SetItemText(id, text); }
  bool GetItemCheck(int id) const override { return inner_.GetItemCheck(id); }
  void SetItemCheck(int id, bool checked) override { inner_.SetItemCheck(id, checked); }
  int GetItemSelection(int id) const override { return inner_.GetItemSelection(id); }
  void SetItemSelection(int id, int row) override { inner_.SetItemSelection(id, row); }
  void OnCommand(int id) override { inner_.OnCommand(id); }
  bool Ended() const override { return inner_.Ended(); }
  void OnIdle() override { inner_.OnIdle(); }
  void OnShown() override { inner_.OnShown(); }
  uint32_t IdleDueMs() const override { return inner_.IdleDueMs(); }
  int InitialFocus() const override { return inner_.InitialFocus(); }
  bool IsItemEnabled(int id) const override { return inner_.IsItemEnabled(id); }

 protected:
  IDialogModel& inner_;
};
