// WatchSession: a spectator's side of a network match. It sends nothing: it reads, in the order
// the relay got them, the host's packets (as peer kWatchedHost) and the guest's (as peer
// kWatchedGuest), and gives the game exactly the stream the host ordered, the players' Ready and
// names rounds, and compares the host's turn checks with its own.
//
// A spectator may join late and get the whole match so far at once, so what waits for the game
// is bounded by the relay's room log, not by what two players keep outstanding. Whatever breaks
// the stream (a gap, a malformed packet, an event out of turn) ends watching; so does a player
// that leaves after the start. A guest that leaves or is refused before the start is forgotten,
// as the host forgets it. It runs on the game's thread and never blocks longer than asked.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "net/codec.h"
#include "net/lockstep_session.h"
#include "net/transport.h"

namespace net {

inline constexpr PeerId kWatchedHost = 1;   // the transport's name for the host's packets
inline constexpr PeerId kWatchedGuest = 2;  // and for the guest's

class WatchSession {
 public:
  // `versions` are this program's: a match played by another version would not replay alike.
  WatchSession(ITransport& transport, Versions versions);

  // Takes every event the transport has, waiting up to `waitMs` for the first.
  void Pump(uint32_t waitMs);
  // As LockstepSession's: when Pump is due with nothing coming, and who is woken when it comes.
  uint32_t IdleMs() const { return transport_.IdleMs(); }
  void SetWake(std::function<void()> wake) { transport_.SetWake(std::move(wake)); }

  const Problem& GetProblem() const { return problem_; }
  bool Started() const { return hostReady_ && guestReady_; }  // both players chose ИГРА

  // Both names of names round `round` (the host's, the left player's, first) once both have
  // come; taken only once.
  std::optional<std::pair<std::string, std::string>> TakeNames(uint32_t round);

  // Between two messages: what the game looks like now. Call before TakeEvent.
  void Settle(const Moment& moment);
  // The host's next stream event, for the game to apply; empty when there is none yet.
  std::optional<GameInput> TakeEvent();
  // A player has left, but stream events the host sent before are still to be taken.
  bool LeftEventsBehind() const;

  // After a turn: compares this game's hashes with the host's.
  void Check(const TurnCheck& own);

  // Stops watching; the relay learns it from the transport, not from a message.
  void Close(uint32_t waitMs);

 private:
  void Handle(const TransportEvent& event);
  void FromHost(const WireMessage& message);
  void FromGuest(const WireMessage& message);
  void ForgetGuest();
  void Break(const std::string& reason);
  void Compare(uint64_t turn);
  bool Over() const { return problem_.kind != Problem::Kind::kNone; }

  ITransport& transport_;
  Versions versions_;
  Problem problem_;

  bool hostReady_ = false;
  bool guestReady_ = false;
  struct NameRounds {
    std::map<uint32_t, std::string> byRound;
    uint32_t last = 0;  // the last round this player answered
  };
  NameRounds hostNames_, guestNames_;

  Moment moment_;
  uint64_t streamLength_ = 0;
  std::deque<StreamEvent> events_;  // from the host, not yet applied

  std::map<uint64_t, TurnCheck> ownChecks_;
  std::map<uint64_t, TurnCheck> hostChecks_;
  uint64_t lastHostCheck_ = 0;
};

}  // namespace net
