// HurryingHost: a host layer that hurries the painting ahead (paint_ahead.h) once the first
// dialog, the title's menu, is on the screen. Until then the match's pictures are painted at the
// lowest priority, so that they never delay the title and its menu; from then on what is left is
// painted at the program's priority, while the players read the menu and type their names. Once
// the names are in, the statistics panel follows.
#pragma once

#include "framework/replay/forwarding_dialog.h"
#include "framework/replay/forwarding_host.h"
#include "resources/paint_ahead.h"
#include "resources/resource_ids.h"

namespace res {

class HurryingHost : public ForwardingHost {
 public:
  HurryingHost(IHost& inner, PaintAhead& painting) : ForwardingHost(inner), painting_(painting) {}

  void RunModal(IDialogModel& dialog) override {
    Shown shown(dialog, painting_);
    inner_.RunModal(shown);
    if (dialog.Template().id == kDlgNames) painting_.MatchSetUp();
  }

 private:
  class Shown : public ForwardingDialog {
   public:
    Shown(IDialogModel& inner, PaintAhead& painting)
        : ForwardingDialog(inner), painting_(painting) {}
    void OnShown() override {
      painting_.Hurry();
      inner_.OnShown();
    }

   private:
    PaintAhead& painting_;
  };

  PaintAhead& painting_;
};

}  // namespace res
