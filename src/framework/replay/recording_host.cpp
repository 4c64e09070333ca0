// The recording host's watchers: the message loop, the host's repaint callback, and the
// dialogs, whose answers are caught at the button that ends them.
#include "framework/replay/recording_host.h"

#include "framework/replay/forwarding_dialog.h"
#include "text/translate.h"

namespace {

// Sees which button ended the dialog, the edits' texts and the ticks at that moment.
class WatchedDialog : public ForwardingDialog {
 public:
  explicit WatchedDialog(IDialogModel& inner) : ForwardingDialog(inner) {}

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

  DialogAnswer answer_;
};

}  // namespace

bool RecordingHost::CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) {
  events_ = events;
  return inner_.CreateMainWindow(windowSpec, events ? this : nullptr);
}

bool RecordingHost::GetMessage(Message& out) {
  if (!inner_.GetMessage(out)) return false;
  // Written before the handler runs: a match that crashes the program keeps its last message.
  log_.Write(FormatMessage(out));
  TellOfFailure();
  return true;
}

IHost::Wait RecordingHost::WaitMessage(Message& out, uint32_t timeoutMs) {
  const Wait result = inner_.WaitMessage(out, timeoutMs);
  if (result == Wait::kMessage) log_.Write(FormatMessage(out));
  TellOfFailure();
  return result;
}

void RecordingHost::PaintNow() {
  log_.Write(FormatMessage(Message{Message::Kind::kPaint}));
  events_->PaintNow();
}

void RecordingHost::RunModal(IDialogModel& dialog) {
  WatchedDialog watched(dialog);
  watched.answer_.templateId = dialog.Template().id;
  inner_.RunModal(watched);
  log_.Write(FormatDialog(watched.answer_));
  TellOfFailure();
}

void RecordingHost::ExitProcess(int status) {
  inner_.ExitProcess(EndStatus(status));
  std::abort();  // a host's ExitProcess never returns
}

// Not from PaintNow: a message box inside a repaint would paint over it again.
void RecordingHost::TellOfFailure() {
  if (told_ || !log_.Failed()) return;
  told_ = true;
  inner_.MessageBox(tr::Tr("Запись игры остановлена: файл записи не удаётся дописать (") +
                        log_.Error() + tr::Tr("). Игра продолжается, но записана не до конца."),
                    tr::Tr("Бранодол"), {});
}
