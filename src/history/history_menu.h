// HistoryMenu: the Файл menu's two items for the kept matches, handled below the game, so no
// event log ever holds them and a replay never meets them. "Повтор последнего матча" picks the
// newest kept match; "Матчи…" lets the player choose one from a list. Either leaves the session
// as the close box does (the match in progress stays kept, as after Ctrl+N), and the launcher
// then shows the chosen match in a fresh window, as --replay does.
#pragma once

#include <optional>
#include <string>

#include "framework/replay/forwarding_host.h"
#include "history/match_folder.h"

namespace history {

class HistoryMenu : public ForwardingHost {
 public:
  // No folder: the items say that no match is kept.
  HistoryMenu(IHost& inner, std::optional<MatchFolder> folder)
      : ForwardingHost(inner), folder_(std::move(folder)) {}

  bool GetMessage(Message& out) override;
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override;

  // The match file to watch once the session has ended; empty for none.
  const std::string& WatchNext() const { return watchNext_; }

 private:
  // Handles a message of ours; true when it ends the session (`out` is then the close).
  bool Handle(Message& out);

  std::optional<MatchFolder> folder_;
  std::string watchNext_;
};

}  // namespace history
