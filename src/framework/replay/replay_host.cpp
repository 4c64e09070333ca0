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
  if (next_ >= log_.events.size()) return inner_.GetMessage(out);
  const LoggedEvent& event = log_.events[next_];
  if (event.isDialog) {
    return Diverge("line " + std::to_string(event.line) + ": the log answers dialog " +
                   std::to_string(log_.Dialog(event).templateId) + ", but no dialog is open");
  }
  ++next_;
  out = event.message();
  return true;
}

IHost::Wait ReplayHost::WaitMessage(Message& out, uint32_t timeoutMs) {
  // The log has no timing: while it lasts, its next event is always already there.
  if (divergence_.empty() && next_ >= log_.events.size()) return inner_.WaitMessage(out, timeoutMs);
  return GetMessage(out) ? Wait::kMessage : Wait::kClosed;
}

void ReplayHost::RunModal(IDialogModel& dialog) {
  const int opened = dialog.Template().id;
  // Repaints that came while the dialog was up were logged before its answer.
  while (divergence_.empty() && next_ < log_.events.size() && !log_.events[next_].isDialog &&
         log_.events[next_].message().kind == Message::Kind::kPaint) {
    ++next_;
    if (hostEvents_) hostEvents_->PaintNow();
  }
  if (divergence_.empty() && next_ >= log_.events.size()) {
    inner_.RunModal(dialog);
    return;
  }
  if (divergence_.empty()) {
    const LoggedEvent& event = log_.events[next_];
    const DialogAnswer* answer = event.isDialog ? &log_.Dialog(event) : nullptr;
    const std::string where = "line " + std::to_string(event.line) + ": ";
    if (!answer || answer->templateId != opened) {
      Diverge(where + "dialog " + std::to_string(opened) + " opened, but the log has " +
              (answer ? "dialog " + std::to_string(answer->templateId)
                      : FormatMessage(event.message())) +
              " here");
    } else {
      ++next_;
      for (const auto& [id, text] : answer->texts) dialog.SetItemText(id, text);
      // A log from before the dialog had them leaves its ticks out: they were all unticked.
      for (const DialogControl& c : dialog.Template().controls) {
        if (c.kind != ControlKind::kCheckBox && c.kind != ControlKind::kRadioButton) {
          continue;
        }
        const auto it = answer->checks.find(c.id);
        dialog.SetItemCheck(c.id, it != answer->checks.end() && it->second);
      }
      dialog.OnCommand(answer->button);
      if (!dialog.Ended()) {
        Diverge(where + "button " + std::to_string(answer->button) + " did not end dialog " +
                std::to_string(opened));
      }
    }
  }
  // Returning from a dialog that has not ended would hand the game an answer nobody gave.
  if (!divergence_.empty()) inner_.ExitProcess(2);
}
