#include "framework/replay/replay_host.h"

#include <cstdio>

bool ReplayHost::GetMessage(Message& out) {
  if (!mismatch_.empty()) return false;
  if (next_ >= events_.size()) return inner_.GetMessage(out);
  const LoggedEvent& event = events_[next_];
  if (event.isDialog) {
    mismatch_ = "line " + std::to_string(event.line) + ": the log answers dialog " +
                std::to_string(event.dialog.templateId) + ", but no dialog is open";
    if (printMismatch_) std::fprintf(stderr, "branodol: replay stopped: %s\n", mismatch_.c_str());
    return false;
  }
  ++next_;
  out = event.message;
  return true;
}

void ReplayHost::RunModal(IDialogModel& dialog) {
  if (next_ >= events_.size() && mismatch_.empty()) {
    inner_.RunModal(dialog);
    return;
  }
  const int opened = dialog.Template().id;
  if (mismatch_.empty()) {
    const LoggedEvent& event = events_[next_];
    if (!event.isDialog || event.dialog.templateId != opened) {
      mismatch_ = "line " + std::to_string(event.line) + ": dialog " + std::to_string(opened) +
                  " opened, but the log has " +
                  (event.isDialog ? "dialog " + std::to_string(event.dialog.templateId)
                                  : std::string("a message")) +
                  " here";
    } else {
      ++next_;
      for (const auto& [id, text] : event.dialog.texts) dialog.SetItemText(id, text);
      dialog.OnCommand(event.dialog.button);
    }
  }
  if (!mismatch_.empty()) {
    if (printMismatch_) std::fprintf(stderr, "branodol: replay stopped: %s\n", mismatch_.c_str());
    inner_.ExitProcess(2);
  }
}
