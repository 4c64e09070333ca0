// The recording host's watchers: the message loop, the host's repaint callback, and the
// dialogs.
#include "framework/replay/recording_host.h"

#include "framework/replay/watched_dialog.h"
#include "text/translate.h"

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
  inner_.RunModal(watched);
  log_.Write(FormatDialog(watched.Answer()));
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
