// Hands out the log's events in order and checks that the program asks for them in the same
// order it did when they were recorded.
#include "framework/replay/replay_host.h"

#include <cstdio>

bool ReplayHost::Diverge(const std::string& why) {
  divergence_ = why;
  if (printDivergence_) std::fprintf(stderr, "branodol: replay stopped: %s\n", why.c_str());
  return false;
}

bool ReplayHost::GetMessage(Message& out) {
  if (!divergence_.empty()) return false;
  if (next_ >= events_.size()) return inner_.GetMessage(out);
  const LoggedEvent& event = events_[next_];
  if (event.isDialog) {
    return Diverge("line " + std::to_string(event.line) + ": the log answers dialog " +
                   std::to_string(event.dialog.templateId) + ", but no dialog is open");
  }
  ++next_;
  out = event.message;
  return true;
}

IHost::Wait ReplayHost::WaitMessage(Message& out, uint32_t timeoutMs) {
  // The log has no timing: while it lasts, its next event is always already there.
  if (divergence_.empty() && next_ >= events_.size()) return inner_.WaitMessage(out, timeoutMs);
  return GetMessage(out) ? Wait::kMessage : Wait::kClosed;
}

void ReplayHost::RunModal(IDialogModel& dialog) {
  const int opened = dialog.Template().id;
  // Repaints that came while the dialog was up were logged before its answer.
  while (divergence_.empty() && next_ < events_.size() && !events_[next_].isDialog &&
         events_[next_].message.kind == Message::Kind::kPaint) {
    ++next_;
    if (hostEvents_) hostEvents_->PaintNow();
  }
  if (divergence_.empty() && next_ >= events_.size()) {
    inner_.RunModal(dialog);
    return;
  }
  if (divergence_.empty()) {
    const LoggedEvent& event = events_[next_];
    const std::string where = "line " + std::to_string(event.line) + ": ";
    if (!event.isDialog || event.dialog.templateId != opened) {
      Diverge(where + "dialog " + std::to_string(opened) + " opened, but the log has " +
              (event.isDialog ? "dialog " + std::to_string(event.dialog.templateId)
                              : FormatMessage(event.message)) +
              " here");
    } else {
      ++next_;
      for (const auto& [id, text] : event.dialog.texts) dialog.SetItemText(id, text);
      // A log from before the dialog had them leaves its ticks out: they were all unticked.
      for (const DialogControl& c : dialog.Template().controls) {
        if (c.kind != ControlKind::kCheckBox && c.kind != ControlKind::kRadioButton) {
          continue;
        }
        const auto it = event.dialog.checks.find(c.id);
        dialog.SetItemCheck(c.id, it != event.dialog.checks.end() && it->second);
      }
      dialog.OnCommand(event.dialog.button);
      if (!dialog.Ended()) {
        Diverge(where + "button " + std::to_string(event.dialog.button) + " did not end dialog " +
                std::to_string(opened));
      }
    }
  }
  // Returning from a dialog that has not ended would hand the game an answer nobody gave.
  if (!divergence_.empty()) inner_.ExitProcess(2);
}
