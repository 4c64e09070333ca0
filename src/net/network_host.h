// NetworkHost: the host layer of a network match, between the recording host (if any) and the
// real one. It gives the game one ordered stream of input shared with the peer: the local
// player's keys while that player is to move (others are dropped), the peer's keys as the
// stream brings them, and a new match asked for on either side. Paints, the close box and the
// local menus stay local. The title menu's ИГРА waits for the peer to be ready too, the names
// dialog asks only for the local player's name and swaps it with the peer's, and after every
// turn both sides compare their games. When the peer leaves, goes silent or breaks the rules,
// a message box says so and the program ends.
#pragma once

#include <optional>
#include <string>

#include "framework/replay/forwarding_host.h"
#include "game/match_probe.h"
#include "net/lockstep_session.h"

namespace net {

struct NetworkSetup {
  Role role = Role::kHost;          // the host plays the left tank, the guest the right one
  std::optional<std::string> name;  // --name: answers the names dialog in advance
};

class NetworkHost : public ForwardingHost {
 public:
  static constexpr uint32_t kPollMs = 2;       // the longest a key waits to be seen
  static constexpr uint32_t kGoodbyeMs = 300;  // how long an ending program waits to be heard

  NetworkHost(IHost& inner, const IMatchProbe& match, LockstepSession& session, NetworkSetup setup);

  bool CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) override;
  bool GetMessage(Message& out) override;
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override;
  void RunModal(IDialogModel& dialog) override;
  void SetStatusText(const std::string& text) override;
  [[noreturn]] void ExitProcess(int status) override;

 private:
  class ReadyMenu;
  class OwnNameDialog;
  enum class Route { kPass, kDrop, kStream };
  enum class Notice { kNone, kWaiting, kStalled };

  bool LocalIsLeft() const { return setup_.role == Role::kHost; }
  int OwnEdit() const;
  int PeerEdit() const;
  Route RouteLocal(const Message& message) const;
  void Settle();  // between two messages: the turn check, the session's view of the game
  // Takes what the network brought (waiting up to `waitMs`), keeps the status bar true, and
  // ends the program if the match cannot go on. With `drain`, a host that left first has the
  // stream events it sent before leaving applied, as it applied them itself.
  void Idle(uint32_t waitMs, bool drain = false);
  void ShowNotice(Notice notice);
  void AnswerNamesInAdvance(IDialogModel& dialog, uint32_t round);
  [[noreturn]] void Fail(const Problem& problem);

  const IMatchProbe& match_;
  LockstepSession& session_;
  NetworkSetup setup_;
  IHostEvents* events_ = nullptr;
  uint64_t applied_ = 0;  // stream events handed to the game
  uint64_t turns_ = 0;    // turns ended in the session
  TurnInfo last_;
  bool localReady_ = false;
  bool waiting_ = false;  // for the peer: its ИГРА or its name
  uint32_t namesRound_ = 0;
  Notice notice_ = Notice::kNone;
  std::string gameStatus_;  // what the game last put in the status bar
};

}  // namespace net
