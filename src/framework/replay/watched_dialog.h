// WatchedDialog: a dialog on its way to the host whose answer is caught at the button that
// ends it: that button, the edits' texts and what is ticked at that moment. The recording
// layers write the answer to their logs once the dialog is over.
#pragma once

#include "framework/replay/event_log.h"
#include "framework/replay/forwarding_dialog.h"

class WatchedDialog : public ForwardingDialog {
 public:
  explicit WatchedDialog(IDialogModel& inner) : ForwardingDialog(inner) {
    answer_.templateId = inner.Template().id;
  }

  void OnCommand(int id) override {
    if (!inner_.Ended()) {
      answer_.button = id;
      answer_.texts.clear();
      answer_.checks.clear();
      for (const DialogControl& c : inner_.Template().controls) {
        if (c.kind == ControlKind::kEdit) answer_.texts[c.id] = inner_.GetItemText(c.id);
        // Only what is ticked: a control the log does not name is unticked.
        const bool toggle = c.kind == ControlKind::kCheckBox || c.kind == ControlKind::kRadioButton;
        if (toggle && inner_.GetItemCheck(c.id)) answer_.checks[c.id] = true;
      }
    }
    inner_.OnCommand(id);
  }

  const DialogAnswer& Answer() const { return answer_; }

 private:
  DialogAnswer answer_;
};
