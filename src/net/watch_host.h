// WatchHost: the host layer of a spectator's program, between the recording host (if any) and
// the real one. The game gets exactly the stream the match's host ordered, from a WatchSession;
// the title menu's ИГРА is chosen once both players are ready, and each names dialog is answered
// with both players' names of that round without opening, as the players' programs answered
// theirs. Local input acts on nothing but closing the window: paints, the close box, the
// menu's exit (the title menu's ВЫХОД and Файл → Выход) pass, every key and other command is
// dropped. The status bar says which match is watched. When a player leaves, the match ends,
// or the stream breaks, a message box says so and the program ends.
#pragma once

#include <cstdint>
#include <string>

#include "framework/replay/forwarding_host.h"
#include "game/match_probe.h"
#include "net/rest_wait.h"
#include "net/turn_counter.h"
#include "net/watch_session.h"

namespace net {

class WatchHost : public ForwardingHost {
 public:
  static constexpr uint32_t kGoodbyeMs = 300;  // how long an ending program waits to be heard

  // `room`: the match's room code as shown ("K7R-4MX"), for the status bar.
  WatchHost(IHost& inner, const IMatchProbe& match, WatchSession& session, std::string room);
  ~WatchHost() override;

  // The program ends by its message loop: the link is closed at once.
  void Close();

  bool CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) override;
  bool GetMessage(Message& out) override;
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override;
  void RunModal(IDialogModel& dialog) override;
  void SetStatusText(const std::string& text) override;
  [[noreturn]] void ExitProcess(int status) override;

 private:
  class ReadyMenu;
  // Ends the program if watching cannot go on. Callers first take what the session still holds
  // for the game: a player that left is told once the game has seen all it sent before.
  void FailIfOver();
  void AnswerNames(IDialogModel& dialog, uint32_t round);
  [[noreturn]] void Fail(const Problem& problem);

  const IMatchProbe& match_;
  WatchSession& session_;
  std::string room_;
  IHostEvents* events_ = nullptr;
  uint64_t applied_ = 0;  // stream events handed to the game
  TurnCounter turns_;
  uint32_t namesRound_ = 0;
};

}  // namespace net
