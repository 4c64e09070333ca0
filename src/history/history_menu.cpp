/*
 * Filters the inner host's messages on their way to the game. Both ways of reading test each
 * message with Ours and give the history commands to Handle, which either swallows one or rewrites
 * it into a close. The path is stored before the close goes out, so WatchNext is ready when the
 * session ends.
 */
#include "history/history_menu.h"

#include <vector>

#include "history/matches_dialog.h"
#include "resources/menu_resource.h"
#include "resources/resource_ids.h"
#include "text/translate.h"

namespace history {
namespace {

bool Ours(const Message& m) {
  return m.kind == Message::Kind::kCommand &&
         (m.code == res::ID_HISTORY_LAST || m.code == res::ID_HISTORY_LIST);
}

}  // namespace

bool HistoryMenu::Handle(Message& out) {
  const std::vector<std::string> names = folder_ ? folder_->List() : std::vector<std::string>();
  if (names.empty()) {
    inner_.MessageBox(Tr("Сохранённых матчей пока нет."), res::AppTitle(), {});
    return false;
  }
  std::string chosen;
  if (out.code == res::ID_HISTORY_LAST) {
    chosen = names.front();
  } else {
    MatchesDialog dialog(*folder_, names, inner_);
    inner_.RunModal(dialog);
    chosen = dialog.Chosen();
  }
  if (chosen.empty()) return false;
  watchNext_ = folder_->PathOf(chosen);
  out = Message{Message::Kind::kClose};
  return true;
}

bool HistoryMenu::GetMessage(Message& out) {
  while (inner_.GetMessage(out)) {
    if (!Ours(out) || Handle(out)) return true;
  }
  return false;
}

IHost::Wait HistoryMenu::WaitMessage(Message& out, uint32_t timeoutMs) {
  for (;;) {
    const Wait result = inner_.WaitMessage(out, timeoutMs);
    // A swallowed command starts the wait again with the full timeout, so the whole call can last
    // longer than timeoutMs.
    if (result != Wait::kMessage || !Ours(out) || Handle(out)) return result;
  }
}

}  // namespace history
