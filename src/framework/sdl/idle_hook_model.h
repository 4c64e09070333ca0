// IdleHookModel: a dialog model that hands everything to another and also calls a function of
// its owner's at every idle turn of the dialog, so the host can keep its own clockwork (the pad
// script) going while a dialog is open. Used by SdlHost only.
#pragma once

#include <functional>
#include <utility>

#include "framework/replay/forwarding_dialog.h"

class IdleHookModel : public ForwardingDialog {
 public:
  IdleHookModel(IDialogModel& inner, std::function<void()> idle)
      : ForwardingDialog(inner), idle_(std::move(idle)) {}

  void OnIdle() override {
    inner_.OnIdle();
    if (idle_) idle_();
  }

 private:
  std::function<void()> idle_;
};
