/*
 * Keeps two copies of a game in step by having both apply one numbered stream of inputs, whose
 * order the host decides. Pump brings in transport events and Handle sorts them into relay
 * endings, this side's own replayed frames, strangers and the opponent. The guest's inputs travel
 * as proposals, which the host judges and puts in the stream when TakeEvent is called. The game
 * must report each applied event through Settle before it takes the next, as turn rules are judged
 * against that moment. Checks sent after turns are compared on both sides, and the first failure
 * is kept in problem_.
 */
#include "net/lockstep_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "resources/resource_ids.h"
#include "wire/overloaded.h"

namespace net {
namespace {

// More than any honest peer can have outstanding: a peer that runs past them is flooding.
constexpr size_t kMaxQueued = 4096;
// Bounds both directions: the opponent's checks for turns this game has not reached, and this
// side's checks that the opponent has not matched yet.
constexpr size_t kMaxChecksAhead = 1024;
// The relay keeps at most 65,536 frames of a room, all of which a place taken back gets at once.
constexpr size_t kMaxBacklog = 1 << 17;

const char* KindName(const WireMessage& m) {
  return std::visit(wire::Overloaded{
                        [](const Hello&) { return "hello"; },
                        [](const Welcome&) { return "welcome"; },
                        [](const Refuse&) { return "refusal"; },
                        [](const Ready&) { return "ready"; },
                        [](const Names&) { return "names"; },
                        [](const Proposal&) { return "proposal"; },
                        [](const StreamEvent&) { return "stream event"; },
                        [](const TurnCheck&) { return "turn check"; },
                        [](const Heartbeat&) { return "heartbeat"; },
                    },
                    m);
}

// What a guest may hear before the host's welcome. Every message is named, so a new one is
// decided here too.
bool IsGreeting(const WireMessage& m) {
  return std::visit(wire::Overloaded{
                        [](const Hello&) { return false; },
                        [](const Welcome&) { return true; },
                        [](const Refuse&) { return true; },
                        [](const Ready&) { return false; },
                        [](const Names&) { return false; },
                        [](const Proposal&) { return false; },
                        [](const StreamEvent&) { return false; },
                        [](const TurnCheck&) { return false; },
                        [](const Heartbeat&) { return true; },
                    },
                    m);
}

std::string VersionText(const Versions& v) {
  return "program " + v.program + ", protocol " + std::to_string(v.protocol) + ", event log " +
         std::to_string(v.eventLog) + ", language " + v.language;
}

}  // namespace

// For a closed room the event's address field is used as the relay's explanation and is appended
// when it is not empty.
Problem RelayProblem(const TransportEvent& event) {
  switch (event.reason) {
    case TransportEvent::Reason::kRelayRestarted:
      return {Problem::Kind::kRelayRestarted, "the relay server restarted; the match is over"};
    case TransportEvent::Reason::kRelayUnreachable:
      return {Problem::Kind::kRelayUnreachable, "lost the connection to the relay server"};
    case TransportEvent::Reason::kRoomClosed:
    case TransportEvent::Reason::kNone:
      break;
  }
  return {Problem::Kind::kRoomClosed,
          "the relay server closed the room" + (event.address.empty() ? "" : ": " + event.address)};
}

// The whole set of inputs that may enter the stream: characters up to 0x10FFFF, key codes up to
// 255 and the new game command. Both sides test arriving inputs with it and end the match on
// anything else. Submit does not test, so its caller must pass in just these.
bool IsStreamInput(const GameInput& input) {
  switch (input.kind) {
    case Message::Kind::kChar:
      return input.code < 0x110000;
    case Message::Kind::kKeyDown:
    case Message::Kind::kKeyUp:
      return input.code < 256;
    case Message::Kind::kCommand:
      return input.code == static_cast<uint32_t>(res::ID_FILE_NEW);
    default:
      return false;
  }
}

LockstepSession::LockstepSession(ITransport& transport, Options options)
    : transport_(transport),
      options_(std::move(options)),
      refusals_([this](const std::string& line) { Log(line); }, "more connections refused") {
  // Position 0 needs an entry before the first Settle, since a proposal may name it as its basis.
  // The value 0 means the guest was not to move there.
  guestTurnAt_.push_back(0);
  if (options_.role == Role::kGuest) {
    opponent_ = 1;  // the transport's one connection
    // Silence is measured from here; otherwise a guest could time out before the host had a chance
    // to speak.
    lastHeard_ = Now();
  }
}

uint64_t LockstepSession::Now() const {
  if (options_.clock) return options_.clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void LockstepSession::Log(const std::string& line) const {
  if (options_.log) {
    options_.log(line);
  } else {
    std::fprintf(stderr, "branodol: %s\n", line.c_str());
  }
}

// Without an opponent the message is dropped, not queued. That is why HandleStranger sends Ready
// again to a guest who comes after the host was ready.
void LockstepSession::Send(const WireMessage& message) {
  if (opponent_ != 0) transport_.Send(opponent_, Encode(message));
}

void LockstepSession::Greet() {
  if (options_.ownFrames > 0) return;  // a guest's first frame is its hello: the relay has it
  Send(Hello{options_.versions});
}

// A place taken back brings the whole room's log at once, so the usual limits would break an
// honest match. Names, for example, go from 2 waiting to 131072.
size_t LockstepSession::Limit(size_t normal) const {
  return options_.ownFrames > 0 ? kMaxBacklog : normal;
}

// Catching up has two stages: first this side's own frames come in, then the game applies the
// events up to catchUpEnd_. If the log held 300 events, this stays true until 300 are applied, and
// Submit ignores input meanwhile.
bool LockstepSession::CatchingUp() const {
  return OwnFramesDue() || moment_.applied < catchUpEnd_;
}

std::optional<std::string> LockstepSession::OwnName(uint32_t round) const {
  auto it = ownNames_.find(round);
  if (it == ownNames_.end()) return std::nullopt;
  return it->second;
}

LockstepSession::JoinState LockstepSession::CheckJoin(std::string& error) {
  // The first failure is remembered, so asking again gives the same answer and does not refuse the
  // host twice.
  if (!joinError_.empty()) {
    error = joinError_;
    return JoinState::kRefused;
  }
  if (welcome_) {
    if (welcome_->versions == options_.versions) return JoinState::kJoined;
    joinError_ = "the host runs another version (" + VersionText(welcome_->versions) +
                 "; this one is " + VersionText(options_.versions) + ")";
    Refuse(opponent_, joinError_);
    // From here on the host's packets count as a stranger's, which a guest ignores.
    opponent_ = 0;
  } else if (!refusal_.empty()) {
    joinError_ = "the host refused: " + refusal_;
  } else if (Over()) {
    joinError_ = problem_.detail;
  } else {
    return JoinState::kPending;
  }
  error = joinError_;
  return JoinState::kRefused;
}

bool LockstepSession::Join(uint32_t waitMs, std::string& error) {
  Greet();
  const uint64_t deadline = Now() + waitMs;
  for (;;) {
    // The state is looked at before the deadline, so an answer taken in by the last Pump still
    // counts, and a waitMs of 0 still gets one look.
    const JoinState state = CheckJoin(error);
    if (state != JoinState::kPending) return state == JoinState::kJoined;
    if (Now() >= deadline) break;
    Pump(10);
  }
  error = "the host did not answer within " + std::to_string(waitMs / 1000) + " s";
  return false;
}

void LockstepSession::Pump(uint32_t waitMs) {
  TransportEvent event;
  // Just the first call may wait; the rest empty the queue. Everything that has arrived is handled
  // before the silence test below, so a program that was held up for a while does not blame the
  // opponent for packets still waiting here.
  if (transport_.Next(event, waitMs)) {
    Handle(event);
    while (transport_.Next(event, 0)) Handle(event);
  }
  const uint64_t now = Now();
  for (auto it = strangers_.begin(); it != strangers_.end();) {
    if (now - it->second.since >= options_.helloMs) {
      const PeerId id = it->first;
      NoteRefusal(it->second.address, "it did not say hello");
      // Step past the entry first, because Refuse erases it and would leave the iterator invalid.
      // The address is noted before that for the same reason.
      ++it;
      Refuse(id, "no hello within " + std::to_string(options_.helloMs / 1000) + " s");
    } else {
      ++it;
    }
  }
  refusals_.Flush(now);
  // An opponent reported away is not timed, as the transport says when it is back or gone. LetGo
  // stands last because it acts: a host whose game has not begun frees the seat there, and no
  // problem is recorded.
  if (opponent_ != 0 && !Over() && !away_ && now - lastHeard_ >= options_.timeoutMs &&
      !LetGo("went silent")) {
    problem_ = {Problem::Kind::kPeerLeft, "no word from the opponent for " +
                                              std::to_string(options_.timeoutMs / 1000) + " s"};
    transport_.Close(opponent_);
  }
}

uint32_t LockstepSession::IdleMs() const {
  const uint64_t now = Now();
  uint64_t due = UINT64_MAX;
  const auto at = [&due](uint64_t t) { due = std::min(due, t); };
  for (const auto& [id, stranger] : strangers_) at(stranger.since + options_.helloMs);
  if (const std::optional<uint64_t> note = refusals_.NextFlushMs()) at(*note);
  if (opponent_ != 0 && !Over() && !away_) {
    // Once the stall time has passed it is left out, or this would return 0 again and again until
    // the timeout. With stallMs 3000, timeoutMs 10000 and the last word 4000 ms ago, the
    // opponent's timer gives 6000.
    if (now - lastHeard_ < options_.stallMs) at(lastHeard_ + options_.stallMs);
    at(lastHeard_ + options_.timeoutMs);
  }
  const uint32_t own =
      due == UINT64_MAX
          ? ITransport::kNoTimer
          : static_cast<uint32_t>(std::min<uint64_t>(due > now ? due - now : 0, UINT32_MAX - 1));
  return std::min(own, transport_.IdleMs());
}

bool LockstepSession::Stalled() const {
  return opponent_ != 0 && !Over() && !away_ && Now() - lastHeard_ >= options_.stallMs;
}

void LockstepSession::Handle(const TransportEvent& event) {
  using K = TransportEvent::Kind;
  // Tested before the peer is looked at, since the loss of the relay or the room ends the match
  // whichever peer the event names.
  if (event.kind == K::kDisconnected && event.reason != TransportEvent::Reason::kNone) {
    if (!Over()) problem_ = RelayProblem(event);
    return;
  }
  if (options_.self != 0 && event.peer == options_.self) {
    if (event.kind == K::kReceived) HandleOwn(event);
    return;
  }
  // The second test matters when there is no opponent: opponent_ is then 0, and an event with peer
  // 0 must not pass for the opponent's.
  if (event.peer != opponent_ || opponent_ == 0) {
    HandleStranger(event);
    return;
  }
  if (Over()) return;  // whatever comes after the end changes nothing
  // Each kind of event counts as a word from the opponent, kBack included, so the time spent away
  // is not held against it once it returns.
  lastHeard_ = Now();
  if (event.kind == K::kDisconnected) {
    if (!LetGo("left")) problem_ = {Problem::Kind::kPeerLeft, "the opponent left"};
    return;
  }
  if (event.kind == K::kBroken) {
    // For kBroken the address field carries the reason, not an address.
    Break(event.address);
    return;
  }
  if (event.kind == K::kAway) {
    if (!LetGo("lost its connection")) away_ = true;
    return;
  }
  if (event.kind == K::kBack) {
    away_ = false;
    return;
  }
  if (event.kind != K::kReceived) return;
  Decoded d = Decode(event.data.data(), event.data.size());
  if (!d.message) {
    Break("malformed message: " + d.error);
    return;
  }
  HandleOpponent(*d.message);
}

// Holds a connection on the host's side until its first real message. A matching hello makes it
// the opponent if the seat is free; anything else but a heartbeat gets a refusal with the reason.
// A guest has a single connection and ignores strangers.
void LockstepSession::HandleStranger(const TransportEvent& event) {
  using K = TransportEvent::Kind;
  if (options_.role != Role::kHost) return;
  switch (event.kind) {
    case K::kConnected:
      strangers_[event.peer] = {event.address, Now()};
      return;
    case K::kDisconnected:
      strangers_.erase(event.peer);
      return;
    case K::kAway:  // before its hello: nothing to wait for
      if (strangers_.erase(event.peer)) transport_.Close(event.peer);
      return;
    case K::kBack:
      return;
    case K::kBroken:
      if (auto it = strangers_.find(event.peer); it != strangers_.end()) {
        NoteRefusal(it->second.address, event.address);
        Refuse(event.peer, event.address);
      }
      return;
    case K::kReceived:
      break;
  }
  auto it = strangers_.find(event.peer);
  // Refused peers are no longer in the table, so packets still on their way from them are ignored
  // and not refused a second time.
  if (it == strangers_.end()) return;
  const std::string address = it->second.address;
  Decoded d = Decode(event.data.data(), event.data.size());
  // A heartbeat does not move the stranger's start time, so it cannot be used to put off the hello
  // beyond helloMs.
  if (d.message && std::holds_alternative<Heartbeat>(*d.message)) return;
  // No answer is sent here, because the earlier one is among this side's own frames. If that was a
  // refusal, HandleOwn meets it later and frees the seat again.
  if (d.message && std::holds_alternative<Hello>(*d.message) && OwnFramesDue()) {
    // Welcomed (or refused) before this program was started again: its answer is in the log.
    strangers_.erase(it);
    opponent_ = event.peer;
    opponentAddress_ = address;
    lastHeard_ = Now();
    return;
  }
  std::string reason;
  if (!d.message) {
    reason = "malformed message: " + d.error;
  } else if (!std::holds_alternative<Hello>(*d.message)) {
    reason = std::string("expected a hello, got a ") + KindName(*d.message);
  } else if (const Versions& v = std::get<Hello>(*d.message).versions; !(v == options_.versions)) {
    reason = "this host runs " + VersionText(options_.versions) + "; you run " + VersionText(v);
  } else if (opponent_ != 0) {
    reason = "another player is already in this game";
  }
  if (!reason.empty()) {
    NoteRefusal(address, reason);
    Refuse(event.peer, reason);
    return;
  }
  strangers_.erase(it);
  opponent_ = event.peer;
  opponentAddress_ = address;
  lastHeard_ = Now();
  away_ = false;
  Log(address + " joined the game");
  // The welcome must go first: a guest that has not had it treats a Ready as a broken protocol.
  Send(Welcome{options_.versions});
  if (localReady_) Send(Ready{});
}

// Sends the reason, cut to kMaxReasonBytes, ahead of the close. It serves strangers and the
// opponent alike, as erasing a peer that is not in the table does nothing. opponent_ and problem_
// are left for the caller to set.
void LockstepSession::Refuse(PeerId peer, const std::string& reason) {
  transport_.Send(peer, Encode(net::Refuse{ToWireText(reason, kMaxReasonBytes)}));
  transport_.Close(peer);
  strangers_.erase(peer);
}

void LockstepSession::NoteRefusal(const std::string& address, const std::string& reason) {
  refusals_.Note("refused " + address + ": " + reason, Now());
}

// True means the host has dropped its guest and waits for another; false means nothing was done
// and the caller must deal with the loss, as it must for a guest or once the game has started.
bool LockstepSession::LetGo(const std::string& why) {
  if (options_.role != Role::kHost || Started()) return false;
  Log(opponentAddress_ + " " + why + " before the game began; waiting for another opponent");
  transport_.Close(opponent_);
  opponent_ = 0;
  ForgetPeer();
  return true;
}

// Clears what came from the opponent. What belongs to this side, such as localReady_, stays, so
// the next guest is told of it. With peerRound_ back at 0, that guest's first name must be for
// round 1.
void LockstepSession::ForgetPeer() {
  away_ = false;
  // Nothing of the match has begun, so nothing of it may carry over to the next guest.
  peerReady_ = false;
  peerNames_.clear();
  peerRound_ = 0;
  proposals_.clear();
  peerChecks_.clear();
  lastPeerCheck_ = 0;
}

void LockstepSession::Break(const std::string& reason) {
  // The first problem stands; later trouble does not replace its reason or send a second refusal.
  if (Over()) return;
  problem_ = {Problem::Kind::kBroken, reason};
  Refuse(opponent_, reason);
}

void LockstepSession::HandleOpponent(const WireMessage& message) {
  const bool host = options_.role == Role::kHost;
  if (!host && !welcome_ && !IsGreeting(message)) {
    Break(std::string("expected a welcome, got a ") + KindName(message));
    return;
  }
  const auto unexpected = [&] { Break(std::string("unexpected ") + KindName(message)); };
  std::visit(
      wire::Overloaded{
          [](const Heartbeat&) {},
          [&](const net::Refuse& r) {
            // Before the welcome a refusal is the answer to joining, so it is left for CheckJoin
            // to report. After it, the same message means that a running match was stopped.
            if (!host && !welcome_) {
              refusal_ = r.reason;
              return;
            }
            problem_ = {Problem::Kind::kStopped, "the opponent stopped the game: " + r.reason};
            transport_.Close(opponent_);
          },
          [&](const Welcome& w) {
            if (host || welcome_) return unexpected();
            welcome_ = w;
          },
          [&](const Hello&) {
            // A new guest after the one the host refused, before this program started again.
            if (host && OwnFramesDue() && !Started()) return ForgetPeer();
            unexpected();
          },
          [&](const Ready&) { peerReady_ = true; },
          [&](const Names& names) {
            // Rounds must follow one another without a gap or a repeat: after round 1 only round 2
            // is accepted.
            if (names.round != peerRound_ + 1) {
              Break("names for round " + std::to_string(names.round) + " after round " +
                    std::to_string(peerRound_));
              return;
            }
            peerRound_ = names.round;
            peerNames_[names.round] = names.name;
            // Tested after the name is stored, so in a fresh session two names may wait and a
            // third ends the match. TakePeerName makes room.
            if (peerNames_.size() > Limit(2)) Break("names sent ahead of the game");
          },
          [&](const Proposal& p) {
            if (!host) return unexpected();
            if (OwnFramesDue()) return;  // seen before: in the stream or dropped
            if (!IsStreamInput(p.input)) {
              Break("input that never travels (kind " +
                    std::to_string(static_cast<int>(p.input.kind)) + ", code " +
                    std::to_string(p.input.code) + ")");
              return;
            }
            if (proposals_.size() >= Limit(kMaxQueued)) {
              Break("too many inputs at once");
              return;
            }
            proposals_.push_back(p);
          },
          [&](const StreamEvent& e) {
            if (host) return unexpected();
            // On the guest streamLength_ counts the events received, which is also the number due
            // next: after events 0, 1 and 2 only 3 is accepted. A repeat or a gap would put the
            // two games out of step.
            if (e.seq != streamLength_) {
              Break("stream event " + std::to_string(e.seq) + " where " +
                    std::to_string(streamLength_) + " was due");
              return;
            }
            if (!IsStreamInput(e.input)) {
              Break("stream event that never travels");
              return;
            }
            if (events_.size() >= Limit(kMaxQueued)) {
              Break("too many stream events at once");
              return;
            }
            ++streamLength_;
            events_.push_back(e);
          },
          [&](const TurnCheck& c) {
            // Turns must rise but may skip. Turn 0 does not pass this test, so a first check is
            // for turn 1 at the earliest.
            if (c.turn <= lastPeerCheck_) {
              Break("turn check " + std::to_string(c.turn) + " out of order");
              return;
            }
            if (peerChecks_.size() >= Limit(kMaxChecksAhead)) {
              Break("turn checks far ahead of the game");
              return;
            }
            lastPeerCheck_ = c.turn;
            peerChecks_[c.turn] = c;
            Compare(c.turn);
          },
      },
      message);
}

// Rebuilds what this side had sent before it was started again: its ready state, its names, its
// stream if it is the host, and its checks. Nothing is sent from here except a refusal when
// Compare finds that the games differ.
void LockstepSession::HandleOwn(const TransportEvent& event) {
  if (!OwnFramesDue() || Over()) return;  // sent live since, and given back by a later resume
  ++ownSeen_;
  const bool host = options_.role == Role::kHost;
  Decoded d = Decode(event.data.data(), event.data.size());
  if (!d.message) {
    problem_ = {Problem::Kind::kBroken, "malformed frame of this side's own: " + d.error};
    return;
  }
  std::visit(wire::Overloaded{
                 [](const Heartbeat&) {},
                 [](const Hello&) {},
                 [](const Welcome&) {},
                 [](const Proposal&) {},  // the host's stream tells what came of them
                 [&](const net::Refuse&) {
                   // This side had turned that guest away before the game began, so what was
                   // gathered from it is dropped and the seat is free for the guest that follows
                   // in the log.
                   if (host && !Started()) {
                     opponent_ = 0;
                     ForgetPeer();
                   }
                 },
                 [&](const Ready&) { localReady_ = true; },
                 [&](const Names& n) { ownNames_[n.round] = n.name; },
                 [&](const StreamEvent& e) {
                   // A guest sends no stream events of its own; its stream comes from the host and
                   // is handled in HandleOpponent.
                   if (!host) return;
                   if (e.seq != streamLength_ || replay_.size() >= kMaxBacklog) {
                     problem_ = {Problem::Kind::kBroken, "this side's own stream has a gap"};
                     return;
                   }
                   ++streamLength_;
                   if (e.input.kind == Message::Kind::kCommand) newMatchEnd_ = streamLength_;
                   replay_.push_back(e.input);
                 },
                 [&](const TurnCheck& c) {
                   if (sentChecks_.size() >= kMaxBacklog) return;
                   // Kept twice for two comparisons: sentChecks_ for the replayed game in
                   // SendCheck, ownChecks_ for the opponent's check of the same turn.
                   sentChecks_[c.turn] = c;
                   ownChecks_[c.turn] = c;
                   Compare(c.turn);
                 },
             },
             *d.message);
  if (!OwnFramesDue()) {
    // The last of the own frames fixes the goal: the events known by now must be applied before
    // new input is taken.
    catchUpEnd_ = streamLength_;
    Log("took back its place: " + std::to_string(streamLength_) + " stream events to catch up");
  }
}

void LockstepSession::SendReady() {
  if (localReady_) return;
  localReady_ = true;
  Send(Ready{});  // a host without a guest yet sends it with its welcome
}

void LockstepSession::SendName(uint32_t round, const std::string& name) {
  if (ownNames_.count(round)) return;  // sent before this program started again
  Send(Names{round, name});
}

std::optional<std::string> LockstepSession::TakePeerName(uint32_t round) {
  auto it = peerNames_.find(round);
  if (it == peerNames_.end()) return std::nullopt;
  // The name is handed out once and then forgotten, which frees its place under the limit on
  // waiting names.
  std::string name = std::move(it->second);
  peerNames_.erase(it);
  return name;
}

void LockstepSession::Settle(const Moment& moment) {
  moment_ = moment;
  if (options_.role == Role::kHost) {
    // Stored as turns + 1 so that 0 can mean the guest was not to move. If the guest may move at
    // turns 4 after 7 events, guestTurnAt_[7] becomes 5. A position that is skipped reads 0, and a
    // key based on it would end the match.
    const uint64_t guestTurn = moment.guestMayMove ? moment.turns + 1 : 0;
    if (guestTurnAt_.size() <= moment.applied) guestTurnAt_.resize(moment.applied + 1, 0);
    guestTurnAt_[moment.applied] = guestTurn;
  }
}

void LockstepSession::Submit(const GameInput& input) {
  if (Over() || opponent_ == 0 || CatchingUp()) return;
  if (options_.role == Role::kHost) {
    // The host's input takes its place in the stream at once and does not come back through
    // TakeEvent, so the caller has to apply it itself before it takes another event. A guest's
    // input does come back, as a stream event.
    Send(StreamEvent{streamLength_++, false, input});
    if (input.kind == Message::Kind::kCommand) newMatchEnd_ = streamLength_;
  } else {
    Send(Proposal{moment_.applied, input});
  }
}

bool LockstepSession::LeftEventsBehind() const {
  // When the host has left, its guest may still play out the events it already received; other
  // endings stop the stream at once.
  return options_.role == Role::kGuest && problem_.kind == Problem::Kind::kPeerLeft &&
         !events_.empty();
}

std::optional<GameInput> LockstepSession::TakeEvent() {
  if (Over() && !LeftEventsBehind()) return std::nullopt;
  if (options_.role == Role::kGuest) {
    if (events_.empty()) return std::nullopt;
    const StreamEvent e = events_.front();
    const bool isKey = e.input.kind != Message::Kind::kCommand;
    // Judged when the event is taken, not when it arrives, because only then have all the events
    // before it been applied. Commands are allowed in either player's turn.
    const bool allowed = !isKey || (e.fromGuest ? moment_.guestMayMove : moment_.hostMayMove);
    if (!allowed) {
      events_.clear();  // nothing after a broken rule is applied, even from a host that left
      Break("stream event " + std::to_string(e.seq) + " is out of turn");
      return std::nullopt;
    }
    events_.pop_front();
    return e.input;
  }
  if (!replay_.empty()) {  // what it ordered before, in the same order, before anything new
    const GameInput input = replay_.front();
    replay_.pop_front();
    return input;
  }
  while (!proposals_.empty()) {
    const Proposal p = proposals_.front();
    proposals_.pop_front();
    if (p.input.kind != Message::Kind::kCommand) {
      // Must come before the lookup below, which would otherwise read past the positions Settle
      // has recorded.
      if (p.basis > moment_.applied) {
        Break("input typed after stream event " + std::to_string(p.basis) +
              ", which does not exist yet");
        return std::nullopt;
      }
      // Compares the guest's turn when the key was typed with its turn now. A key based on event
      // count 7 with guestTurnAt_[7] at 5 is accepted while turns is still 4; once turns is 5, now
      // is 0 or 6 and the key is dropped.
      const uint64_t then = guestTurnAt_[p.basis];
      const uint64_t now = moment_.guestMayMove ? moment_.turns + 1 : 0;
      if (then == 0) {
        Break("input typed while the guest was not to move");
        return std::nullopt;
      }
      // Typed in the guest's turn, but that turn is over by now (its own shot, a new match):
      // dropped, as the keys of a player who is not to move are.
      if (then != now) continue;
    } else if (p.basis < newMatchEnd_) {
      // Asked for before the guest saw the new match already in the stream: that one answers it.
      continue;
    }
    // Numbered, sent and returned in one step, so the host must apply it now to keep the same
    // order as its guest.
    Send(StreamEvent{streamLength_++, true, p.input});
    // streamLength_ already counts this command. If it was event 9, newMatchEnd_ is 10, and a
    // waiting command with basis 9 is skipped while one with basis 10 starts another match.
    if (p.input.kind == Message::Kind::kCommand) newMatchEnd_ = streamLength_;
    return p.input;
  }
  return std::nullopt;
}

void LockstepSession::SendCheck(const TurnCheck& check) {
  if (Over()) return;
  // This turn was checked before the restart, so the check is compared and not sent: the opponent
  // would break off on a turn it has already had. A difference means the replay did not lead to
  // the same game.
  if (auto sent = sentChecks_.find(check.turn); sent != sentChecks_.end()) {
    const bool same = sent->second == check;
    sentChecks_.erase(sent);
    if (!same)
      problem_ = {
          Problem::Kind::kDiverged,
          "the game caught up differs from the one before at turn " + std::to_string(check.turn),
          check.turn};
    return;
  }
  Send(check);
  ownChecks_[check.turn] = check;
  // A check stays here until the opponent's for the same turn arrives, so this many waiting means
  // its confirmations have stopped.
  if (ownChecks_.size() > kMaxChecksAhead) {
    Break("the opponent stopped confirming its turns");
    return;
  }
  Compare(check.turn);
}

// Called when either side's check comes in; the first finds no partner and returns, and the second
// does the comparison.
void LockstepSession::Compare(uint64_t turn) {
  auto own = ownChecks_.find(turn);
  auto peer = peerChecks_.find(turn);
  if (own == ownChecks_.end() || peer == peerChecks_.end()) return;
  // Copied because the entries are erased before the values are used.
  const TurnCheck a = own->second;
  const TurnCheck b = peer->second;
  ownChecks_.erase(own);
  peerChecks_.erase(peer);
  if (a == b) return;
  std::string what;
  // The most telling difference is named first: with different numbers of events applied,
  // differing frames or states would be no surprise.
  if (a.position != b.position) {
    what = "after " + std::to_string(a.position) + " events here, " + std::to_string(b.position) +
           " there";
  } else if (a.frameHash != b.frameHash) {
    what = "the frames differ";
  } else {
    what = "the match states differ";
  }
  problem_ = {Problem::Kind::kDiverged,
              "the games diverged at turn " + std::to_string(turn) + ": " + what, turn};
  // The opponent gets the same text, in which "here" still means this side.
  Refuse(opponent_, problem_.detail);
}

void LockstepSession::Close(uint32_t waitMs) {
  transport_.CloseAll(waitMs);
}

}  // namespace net
