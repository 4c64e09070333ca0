/*
 * Answers a names dialog from code: one function polls for the names while serving the window, the
 * other fills the dialog and presses OK.
 */
#include "net/names_answer.h"

#include "framework/framework_ids.h"
#include "net/rest_wait.h"
#include "resources/resource_ids.h"

namespace net {

bool AwaitNames(IHost& host, IHostEvents* events, const std::function<bool()>& done,
                const std::function<uint32_t()>& dueMs) {
  while (!done()) {
    Message m;
    // Asked after done() has run, so the wait fits the network state it just left.
    const IHost::Wait got = host.WaitMessage(m, WindowWaitMs(host, dueMs()));
    if (got == IHost::Wait::kClosed ||
        (got == IHost::Wait::kMessage && m.kind == Message::Kind::kClose))
      return false;
    // Any other message, a key press included, is taken and dropped here.
    if (got == IHost::Wait::kMessage && m.kind == Message::Kind::kPaint && events)
      events->PaintNow();
  }
  return true;
}

void FillNames(IDialogModel& dialog, const std::string& left, const std::string& right) {
  dialog.SetItemText(res::IDC_EDIT_FIRST, left);
  dialog.SetItemText(res::IDC_EDIT_SECOND, right);
  // Every side must set up the same two human players, whatever the boxes held.
  dialog.SetItemCheck(res::IDC_COMPUTER_FIRST, false);
  dialog.SetItemCheck(res::IDC_COMPUTER_SECOND, false);
  // Must come last, with the fields set. OwnNameDialog passes its inner dialog, as its own
  // OnCommand ignores IDOK once answered.
  dialog.OnCommand(IDOK);
}

}  // namespace net
