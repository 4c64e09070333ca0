// NetworkHost: the host layer of a network match, between the recording host (if any) and the
// real one. It gives the game one ordered stream of input shared with the peer: the local
// player's keys while that player is to move (others are dropped), the peer's keys as the
// stream brings them, and a new match asked for on either side. Paints, the close box and the
// local menus stay local. The title menu's ИГРА waits for the peer to be ready too, the names
// dialog asks only for the local player's name and swaps it with the peer's, and after every
// turn both sides compare their games. When the peer leaves, goes silent or breaks the rules,
// a message box says so and the program ends. Every other dialog and message box keeps the
// session served while it is open (the peer's packets taken, strangers answered); what went
// wrong meanwhile is told once it is closed.
//
// The status bar tells what the network waits for: a host for a guest to connect, a guest for
// its connection (opened once the window is up, so a failed one is told in a message box).
// Through a relay, a host waits with its room's code shown, an opponent whose link the relay
// lost is waited for with a word in the status bar, and the bar says how many watch.
//
// A program started again in its place in a relay's room first catches up: the game replays
// the stream from its start without the pauses of its animations and without sound, the title
// menu and names dialogs are answered as they were before, and the local player's keys wait
// until the game is where it was.
#pragma once

#include <functional>
#include <future>
#include <optional>
#include <string>

#include "framework/replay/forwarding_host.h"
#include "game/match_probe.h"
#include "net/lockstep_session.h"
#include "net/rest_wait.h"
#include "net/turn_counter.h"

namespace net {

struct NetworkSetup {
  Role role = Role::kHost;          // the host plays the left tank, the guest the right one
  std::optional<std::string> name;  // --name: answers the names dialog in advance
  uint16_t port = 0;                // host: the port it listens on, for the status bar
  std::string address;              // guest: the host's address as given, for the status bar
  // Where there are no threads (the page): the connector runs on the game's thread, at the
  // first look after the window is up, and blocks it until it is done.
  bool connectInline = false;
};

// Guest: opens the connection to the host, which may take seconds; it runs off the game's
// thread unless NetworkSetup::connectInline. The session on that connection, not yet greeted; null
// with `error` set on failure. A host through a relay opens its room so too, and then waits there
// for a guest.
using Connector = std::function<LockstepSession*(std::string& error)>;

class NetworkHost : public ForwardingHost {
 public:
  static constexpr uint32_t kGoodbyeMs = 300;  // how long an ending program waits to be heard

  static constexpr uint32_t kJoinMs = 5000;  // a guest's wait for the host's welcome
  // How often a guest looks whether its connection is open yet (it opens on a thread of its
  // own, which wakes nobody).
  static constexpr uint32_t kConnectLookMs = 50;

  // A host's session, or a guest's that has joined already.
  NetworkHost(IHost& inner, const IMatchProbe& match, LockstepSession& session, NetworkSetup setup);
  // A guest that connects and joins once the window is up (or a host that opens its room).
  NetworkHost(IHost& inner, const IMatchProbe& match, Connector connect, NetworkSetup setup);
  ~NetworkHost() override;

  // The program ends by its message loop: the peer is told at once.
  void Close();

  bool CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) override;
  bool GetMessage(Message& out) override;
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override;
  void RunModal(IDialogModel& dialog) override;
  void MessageBox(const std::string& text, const std::string& caption,
                  const ModalIdle& idle) override;
  void SetStatusText(const std::string& text) override;
  void Sleep(uint32_t ms) override;
  bool PlayWave(const uint8_t* data, size_t size) override;
  [[noreturn]] void ExitProcess(int status) override;

 private:
  class ReadyMenu;
  class OwnNameDialog;
  class ServedDialog;
  enum class Route { kPass, kDrop, kStream };
  enum class Notice { kNone, kListening, kConnecting, kWaiting, kStalled, kAway, kCatchingUp };
  struct Connected {
    LockstepSession* session;
    std::string error;
  };

  bool LocalIsLeft() const { return setup_.role == Role::kHost; }
  int OwnEdit() const;
  int PeerEdit() const;
  Route RouteLocal(const Message& message) const;
  void Settle();  // between two messages: the turn check, the session's view of the game
  // Takes what the network brought (waiting up to `waitMs`), keeps the status bar true, and
  // ends the program if the match cannot go on. With `drain`, a host that left first has the
  // stream events it sent before leaving applied, as it applied them itself.
  void Idle(uint32_t waitMs, bool drain = false);
  // Inside a dialog of the game's: what Idle does, but a problem waits for the dialog to close.
  void Serve();
  // When Idle is due with nothing coming (rest_wait.h), and who the network wakes meanwhile.
  uint32_t IdleMs() const;
  void WakeOnArrival();
  void FinishConnect();  // before the end: the connection being opened, if any
  bool Joined() const { return session_ && joined_; }
  bool PeerReady() const { return Joined() && session_->PeerReady(); }
  bool CatchingUp() const { return Joined() && session_->CatchingUp(); }
  // Guest: takes the connection once it is open, greets, and waits for the welcome. Why it
  // failed is kept in joinFailure_ for Idle to tell.
  void Join(uint32_t waitMs);
  [[noreturn]] void FailJoin(const std::string& why);
  Notice Due() const;  // what the status bar must say now
  void ShowNotice(Notice notice);
  void ShowStatus();  // the notice due, or the game's text, and how many watch
  void AnswerNamesInAdvance(IDialogModel& dialog, uint32_t round, const std::string& name);
  void FillOwnAndPeer(IDialogModel& dialog, const std::string& own, const std::string& peer) const;
  [[noreturn]] void Fail(const Problem& problem);

  const IMatchProbe& match_;
  LockstepSession* session_ = nullptr;  // a guest's, once connected
  NetworkSetup setup_;
  Connector connect_;
  std::future<Connected> connecting_;
  bool joined_ = false;
  std::string joinFailure_;
  uint64_t welcomeDue_ = 0;  // guest: the host's clock when the welcome must have come
  IHostEvents* events_ = nullptr;
  uint64_t applied_ = 0;  // stream events handed to the game
  TurnCounter turns_;
  bool localReady_ = false;
  bool waiting_ = false;  // for the peer: its ИГРА or its name
  uint32_t namesRound_ = 0;
  Notice notice_ = Notice::kNone;
  std::string gameStatus_;   // what the game last put in the status bar
  uint32_t spectators_ = 0;  // the count last shown
  std::string shown_;        // the status bar's text
};

}  // namespace net
