// IdleHookModel: a dialog model that hands everything to another and also calls a function of
// its owner's at every idle turn of the dialog, so the host can keep its own clockwork (the pad
// script) going while a dialog is open. Used by SdlHost only.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "framework/host.h"

class IdleHookModel : public IDialogModel {
 public:
  IdleHookModel(IDialogModel& inner, std::function<void()> idle)
      : inner_(inner), idle_(std::move(idle)) {}

  const DialogTemplate& Template() const override { return inner_.Template(); }
  std::string GetItemText(int id) const override { return inner_.GetItemText(id); }
  void SetItemText(int id, const std::string& text) override { inner_.SetItemText(id, text); }
  bool GetItemCheck(int id) const override { return inner_.GetItemCheck(id); }
  void SetItemCheck(int id, bool checked) override { inner_.SetItemCheck(id, checked); }
  void OnCommand(int id) override { inner_.OnCommand(id); }
  bool Ended() const override { return inner_.Ended(); }
  void OnIdle() override {
    inner_.OnIdle();
    if (idle_) idle_();
  }
  int InitialFocus() const override { return inner_.InitialFocus(); }
  bool IsItemEnabled(int id) const override { return inner_.IsItemEnabled(id); }

 private:
  IDialogModel& inner_;
  std::function<void()> idle_;
};
