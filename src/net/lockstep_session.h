// LockstepSession: the rules of a network match, above the transport and below the game. Two
// programs run the same game on one ordered stream of input events. The host orders it: its
// own player's input goes straight in; the guest proposes its player's input, and the host
// takes a proposal only if the guest was to move when it was typed and still is. Both apply
// exactly the stream, in order, and after every turn both compare hashes of their games.
//
// The session also greets (versions must match), agrees when both players are ready and
// swaps the names typed on each side; it notices a peer that left, went silent or broke the
// rules. A guest that leaves the host before both players are ready ends nothing: the host
// waits for another. An opponent that a relay reports away is waited for (the relay says when
// it is gone) once the match has begun; before, a host lets it go and waits for another. It
// runs on the game's thread and never blocks longer than asked.
//
// A program started again in its place in a relay's room gets its own earlier frames back
// before it plays: its Ready, its names, its turn checks and (a host) the whole stream it
// ordered. The session takes them as what it said already, so nothing is sent twice, and gives
// the game the stream from its start; the game catches up, then plays on from where it was.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/codec.h"
#include "net/note_limiter.h"
#include "net/transport.h"

namespace net {

enum class Role { kHost, kGuest };

// The game between two messages, as the session needs to see it.
struct Moment {
  uint64_t applied = 0;  // stream events the game has handled
  uint64_t turns = 0;    // turns ended so far in the session
  bool hostMayMove = false;
  bool guestMayMove = false;
};

// Why the match cannot go on.
struct Problem {
  // kBroken: the opponent broke the rules; kStopped: the opponent ended the match and said why.
  // The last three come from a relay: it restarted (the room is lost), it could not be reached
  // again after this side's link broke, or it closed the room.
  enum class Kind {
    kNone,
    kPeerLeft,
    kBroken,
    kStopped,
    kDiverged,
    kRelayRestarted,
    kRelayUnreachable,
    kRoomClosed
  };
  Kind kind = Kind::kNone;
  std::string detail;  // English, for the terminal and the message box
  uint64_t turn = 0;   // kDiverged: the turn whose hashes differ
};

// Whether an input may travel in the stream at all: a key with a plausible code, or the one
// command that acts on both sides (a new match).
bool IsStreamInput(const GameInput& input);

// What a disconnect the relay caused (its reason set) means for the match.
Problem RelayProblem(const TransportEvent& event);

class LockstepSession {
 public:
  struct Options {
    Role role = Role::kHost;
    Versions versions;
    uint32_t stallMs = 3000;          // silence after which Stalled() is true
    uint32_t timeoutMs = 15000;       // silence after which the opponent counts as gone
    uint32_t helloMs = 2000;          // host: time a new connection has to say hello
    std::function<uint64_t()> clock;  // milliseconds; steady if empty
    // Refusals (at most a line a second: strangers cause them at will) and arrivals; stderr if
    // empty.
    std::function<void(const std::string&)> log;
    // A place taken back: the first `ownFrames` frames from peer `self` are this side's own.
    uint64_t ownFrames = 0;
    PeerId self = 0;
  };

  LockstepSession(ITransport& transport, Options options);
  LockstepSession(const LockstepSession&) = delete;  // its log limiter points back at it
  LockstepSession& operator=(const LockstepSession&) = delete;

  // Guest: says hello on the open connection and waits up to `waitMs` for the host's answer.
  // False with `error` set when it was refused or did not come.
  bool Join(uint32_t waitMs, std::string& error);
  // Join in two steps: the hello, then (after pumping) whether the host has answered.
  enum class JoinState { kPending, kJoined, kRefused };
  void Greet();
  JoinState CheckJoin(std::string& error);

  // Takes every event the transport has, waiting up to `waitMs` for the first.
  void Pump(uint32_t waitMs);
  // How long from now Pump is due even when nothing comes (a stranger's hello, the opponent's
  // silence noticed, a held note, the transport's own timers); ITransport::kNoTimer for never.
  uint32_t IdleMs() const;
  // Calls `wake` (on any thread) whenever the transport has something for Pump.
  void SetWake(std::function<void()> wake) { transport_.SetWake(std::move(wake)); }

  bool HasOpponent() const { return opponent_ != 0; }
  std::string Room() const { return transport_.Room(); }
  uint32_t Spectators() const { return transport_.Spectators(); }
  const Problem& GetProblem() const { return problem_; }
  bool Stalled() const;  // an opponent, not heard from for stallMs
  // The relay lost the opponent's link (or this side's) and holds its place: no time-out.
  bool OpponentAway() const { return opponent_ != 0 && away_ && !Over(); }

  void SendReady();
  bool PeerReady() const { return peerReady_; }
  // Both players chose ИГРА: from now on an opponent that leaves ends the match.
  bool Started() const { return localReady_ && peerReady_; }

  // Sends the local player's name of names round `round` (1, 2, ... on both sides).
  void SendName(uint32_t round, const std::string& name);
  // The opponent's name of that round once it has come; taken only once.
  std::optional<std::string> TakePeerName(uint32_t round);

  // Between two messages: what the game looks like now. Call before Submit and TakeEvent.
  void Settle(const Moment& moment);
  // The local player's input. Host: appended to the stream and sent; the caller applies it at
  // once. Guest: proposed to the host; it comes back through TakeEvent if the host takes it.
  void Submit(const GameInput& input);
  // The next stream event the game must apply: host, a guest's proposal it takes; guest, the
  // host's next event. Empty when there is none yet (or the peer broke the rules). A guest whose
  // host has left still gets what the host sent before leaving: the host applied it, so the
  // guest must too for the two games and records to end alike.
  std::optional<GameInput> TakeEvent();
  // The opponent has left, but stream events it sent before leaving are still to be taken.
  bool LeftEventsBehind() const;
  uint64_t StreamLength() const { return streamLength_; }

  // A place taken back, until the game has applied every stream event ordered before it: the
  // game replays (no pauses needed) and the local player's input must not enter the stream.
  bool CatchingUp() const;
  bool LocalReady() const { return localReady_; }
  // The name this side sent in `round` before it was started again, if it did.
  std::optional<std::string> OwnName(uint32_t round) const;

  // After a turn: sends the local hashes and compares them with the opponent's.
  void SendCheck(const TurnCheck& check);

  // Ends the session from this side: the opponent is told at once (up to `waitMs`).
  void Close(uint32_t waitMs);

 private:
  uint64_t Now() const;
  void Log(const std::string& line) const;
  void Send(const WireMessage& message);
  void Handle(const TransportEvent& event);
  void HandleStranger(const TransportEvent& event);
  void HandleOpponent(const WireMessage& message);
  void HandleOwn(const TransportEvent& event);
  bool OwnFramesDue() const { return ownSeen_ < options_.ownFrames; }
  void ForgetPeer();  // before the start: nothing of one guest carries over to the next
  size_t Limit(size_t normal) const;  // a place taken back gets a whole room's backlog at once
  void Refuse(PeerId peer, const std::string& reason);
  void NoteRefusal(const std::string& address, const std::string& reason);
  bool LetGo(const std::string& why);     // host: an opponent gone before the start
  void Break(const std::string& reason);  // the opponent broke the rules
  void Compare(uint64_t turn);
  bool Over() const { return problem_.kind != Problem::Kind::kNone; }

  ITransport& transport_;
  Options options_;
  PeerId opponent_ = 0;
  std::string opponentAddress_;
  uint64_t lastHeard_ = 0;
  bool away_ = false;
  Problem problem_;

  // Host: connections that have not said hello yet, and when they came.
  struct Stranger {
    std::string address;
    uint64_t since;
  };
  std::map<PeerId, Stranger> strangers_;
  NoteLimiter refusals_;
  std::optional<Welcome> welcome_;  // guest: the host's answer
  std::string refusal_;             // guest: why the host refused, during Join
  std::string joinError_;           // guest: why joining failed, once it has

  bool localReady_ = false;
  bool peerReady_ = false;
  std::map<uint32_t, std::string> peerNames_;
  uint32_t peerRound_ = 0;  // the last names round the opponent answered

  Moment moment_;
  uint64_t streamLength_ = 0;
  // Host: for each stream position, the guest's turn then (0: it was not to move).
  std::vector<uint64_t> guestTurnAt_;
  // Host: the stream's length just after its last new match; a guest's new match typed before
  // it is the same request as that one.
  uint64_t newMatchEnd_ = 0;
  std::deque<Proposal> proposals_;  // host: from the guest, not yet looked at
  std::deque<StreamEvent> events_;  // guest: from the host, not yet applied

  std::map<uint64_t, TurnCheck> ownChecks_;
  std::map<uint64_t, TurnCheck> peerChecks_;
  uint64_t lastPeerCheck_ = 0;

  // A place taken back.
  uint64_t ownSeen_ = 0;
  uint64_t catchUpEnd_ = 0;  // the stream's length when the last own frame came back
  std::map<uint32_t, std::string> ownNames_;
  std::map<uint64_t, TurnCheck> sentChecks_;  // sent before: compared, not sent again
  std::deque<GameInput> replay_;              // host: the stream it ordered before
};

}  // namespace net
