// MessageBoxModel: the dialog model of a message box, for the hosts that draw it with the
// widgets. Any command ends it: the box's only answer is "dismissed". The idle functions are
// the host's, called as a dialog's OnIdle and IdleDueMs are; both must outlive the model.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/dialog_template.h"
#include "framework/host.h"

namespace dlg {

class MessageBoxModel : public IDialogModel {
 public:
  MessageBoxModel(const std::string& caption, const std::function<void()>& idle,
                  const std::function<uint32_t()>& idleDue)
      : idle_(idle), idleDue_(idleDue) {
    template_.caption = caption;
  }
  const DialogTemplate& Template() const override { return template_; }
  std::string GetItemText(int) const override { return {}; }
  void SetItemText(int, const std::string&) override {}
  void OnCommand(int) override { ended_ = true; }
  bool Ended() const override { return ended_; }
  void OnIdle() override {
    if (idle_) idle_();
  }
  uint32_t IdleDueMs() const override { return idleDue_ ? idleDue_() : IHost::kWaitForever; }

 private:
  const std::function<void()>& idle_;
  const std::function<uint32_t()>& idleDue_;
  DialogTemplate template_{0, "", 0, 0, "", 0, {}};
  bool ended_ = false;
};

}  // namespace dlg
