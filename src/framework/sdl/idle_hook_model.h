// IdleHookModel: a dialog model that hands everything to another and also calls a function of
// its owner's at every idle turn of the dialog, so the host can keep its own clockwork (the pad
// script, a held button's repeat) going while a dialog is open; `due` says when that clockwork
// needs its next turn, as IdleDueMs does. Used by SdlHost only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "framework/replay/forwarding_dialog.h"

class IdleHookModel : public ForwardingDialog {
 public:
  IdleHookModel(IDialogModel& inner, std::function<void()> idle, std::function<uint32_t()> due)
      : ForwardingDialog(inner), idle_(std::move(idle)), due_(std::move(due)) {}

  void OnIdle() override {
    inner_.OnIdle();
    if (idle_) idle_();
  }
  uint32_t IdleDueMs() const override {
    return std::min(inner_.IdleDueMs(), due_ ? due_() : UINT32_MAX);
  }

 private:
  std::function<void()> idle_;
  std::function<uint32_t()> due_;
};
