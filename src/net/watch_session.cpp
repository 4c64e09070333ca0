#include "net/watch_session.h"

#include "wire/overloaded.h"

namespace net {
namespace {

// The relay keeps at most 65,536 frames of a room; a spectator that joins late gets them all at
// once, so nothing less may be refused as flooding.
constexpr size_t kMaxBacklog = 1 << 17;

// Takes a player's name of the next round; false (and `error` set) if it is not the next one.
bool AddName(std::map<uint32_t, std::string>& byRound, uint32_t& last, const Names& names,
             std::string& error) {
  if (names.round != last + 1) {
    error =
        "names for round " + std::to_string(names.round) + " after round " + std::to_string(last);
    return false;
  }
  if (byRound.size() >= kMaxBacklog) {
    error = "too many names rounds at once";
    return false;
  }
  last = names.round;
  byRound[names.round] = names.name;
  return true;
}

}  // namespace

WatchSession::WatchSession(ITransport& transport, Versions versions)
    : transport_(transport), versions_(std::move(versions)) {}

void WatchSession::Pump(uint32_t waitMs) {
  TransportEvent event;
  if (transport_.Next(event, waitMs)) {
    Handle(event);
    while (transport_.Next(event, 0)) Handle(event);
  }
}

void WatchSession::Handle(const TransportEvent& event) {
  using K = TransportEvent::Kind;
  if (event.kind == K::kDisconnected && event.reason != TransportEvent::Reason::kNone) {
    if (!Over()) problem_ = RelayProblem(event);
    return;
  }
  if (event.peer != kWatchedHost && event.peer != kWatchedGuest) return;
  const bool host = event.peer == kWatchedHost;
  // After the guest has gone the host may still send what it applied before it noticed.
  if (Over() && !(host && problem_.kind == Problem::Kind::kPeerLeft)) return;
  switch (event.kind) {
    case K::kConnected:
    case K::kAway:  // the relay keeps the host's place; its stream goes on when it is back
    case K::kBack:
      return;
    case K::kBroken:
      Break(event.address);
      return;
    case K::kDisconnected:
      if (!host && !Started()) {
        ForgetGuest();
      } else {
        problem_ = {Problem::Kind::kPeerLeft, host ? "the host left" : "the guest left"};
      }
      return;
    case K::kReceived:
      break;
  }
  const Decoded d = Decode(event.data.data(), event.data.size());
  if (!d.message) {
    Break(std::string("malformed message from the ") + (host ? "host: " : "guest: ") + d.error);
    return;
  }
  if (host) {
    FromHost(*d.message);
  } else {
    FromGuest(*d.message);
  }
}

void WatchSession::FromHost(const WireMessage& message) {
  std::visit(wire::Overloaded{
                 [](const Heartbeat&) {},
                 [](const Hello&) {},     // not the host's to send: the guest would have refused it
                 [](const Proposal&) {},  // likewise
                 [&](const Welcome& w) {
                   if (w.versions == versions_) return;
                   Break("the players run another version (program " + w.versions.program +
                         ", protocol " + std::to_string(w.versions.protocol) + ", event log " +
                         std::to_string(w.versions.eventLog) + ", language " + w.versions.language +
                         ")");
                 },
                 [&](const Refuse& r) {
                   // Before the start the host refuses a guest and waits for another.
                   if (!Started()) {
                     ForgetGuest();
                     return;
                   }
                   problem_ = {Problem::Kind::kStopped, "the host stopped the game: " + r.reason};
                 },
                 [&](const Ready&) { hostReady_ = true; },
                 [&](const Names& n) {
                   std::string error;
                   if (!AddName(hostNames_.byRound, hostNames_.last, n, error))
                     Break("host: " + error);
                 },
                 [&](const StreamEvent& e) {
                   if (e.seq != streamLength_) {
                     Break("stream event " + std::to_string(e.seq) + " where " +
                           std::to_string(streamLength_) + " was due");
                   } else if (!IsStreamInput(e.input)) {
                     Break("stream event that never travels");
                   } else if (events_.size() >= kMaxBacklog) {
                     Break("too many stream events at once");
                   } else {
                     ++streamLength_;
                     events_.push_back(e);
                   }
                 },
                 [&](const TurnCheck& c) {
                   if (c.turn <= lastHostCheck_) {
                     Break("turn check " + std::to_string(c.turn) + " out of order");
                   } else if (hostChecks_.size() >= kMaxBacklog) {
                     Break("turn checks far ahead of the game");
                   } else {
                     lastHostCheck_ = c.turn;
                     hostChecks_[c.turn] = c;
                     Compare(c.turn);
                   }
                 },
             },
             message);
}

// The guest's inputs reach the game through the host's stream and its hashes are the host's
// business: only its Ready, its names and its going matter here.
void WatchSession::FromGuest(const WireMessage& message) {
  std::visit(
      wire::Overloaded{
          [](const Heartbeat&) {},
          [](const Welcome&) {},
          [](const Proposal&) {},
          [](const StreamEvent&) {},
          [](const TurnCheck&) {},
          [&](const Hello&) {
            // A new guest before the start; after it, a second one cannot have come in.
            if (Started()) {
              Break("a new guest after the start");
            } else {
              ForgetGuest();
            }
          },
          [&](const Refuse& r) {
            if (!Started()) {
              ForgetGuest();
            } else {
              problem_ = {Problem::Kind::kStopped, "the guest stopped the game: " + r.reason};
            }
          },
          [&](const Ready&) { guestReady_ = true; },
          [&](const Names& n) {
            std::string error;
            if (!AddName(guestNames_.byRound, guestNames_.last, n, error)) Break("guest: " + error);
          },
      },
      message);
}

void WatchSession::ForgetGuest() {
  guestReady_ = false;
  guestNames_ = {};
}

void WatchSession::Break(const std::string& reason) {
  // A broken stream is the news, even after a player left.
  if (!Over() || problem_.kind == Problem::Kind::kPeerLeft)
    problem_ = {Problem::Kind::kBroken, reason};
  events_.clear();  // nothing after a broken stream is applied
}

std::optional<std::pair<std::string, std::string>> WatchSession::TakeNames(uint32_t round) {
  if (Over() && problem_.kind != Problem::Kind::kPeerLeft) return std::nullopt;
  auto left = hostNames_.byRound.find(round);
  auto right = guestNames_.byRound.find(round);
  if (left == hostNames_.byRound.end() || right == guestNames_.byRound.end()) return std::nullopt;
  std::pair<std::string, std::string> names{std::move(left->second), std::move(right->second)};
  hostNames_.byRound.erase(left);
  guestNames_.byRound.erase(right);
  return names;
}

void WatchSession::Settle(const Moment& moment) {
  moment_ = moment;
}

bool WatchSession::LeftEventsBehind() const {
  return problem_.kind == Problem::Kind::kPeerLeft && !events_.empty();
}

std::optional<GameInput> WatchSession::TakeEvent() {
  if ((Over() && !LeftEventsBehind()) || events_.empty()) return std::nullopt;
  const StreamEvent e = events_.front();
  const bool isKey = e.input.kind != Message::Kind::kCommand;
  if (isKey && !(e.fromGuest ? moment_.guestMayMove : moment_.hostMayMove)) {
    Break("stream event " + std::to_string(e.seq) + " is out of turn");
    return std::nullopt;
  }
  events_.pop_front();
  return e.input;
}

void WatchSession::Check(const TurnCheck& own) {
  // The turns the host played before it left are still compared.
  if (Over() && problem_.kind != Problem::Kind::kPeerLeft) return;
  ownChecks_[own.turn] = own;
  if (ownChecks_.size() > kMaxBacklog) {
    Break("the host stopped confirming its turns");
    return;
  }
  Compare(own.turn);
}

void WatchSession::Compare(uint64_t turn) {
  auto own = ownChecks_.find(turn);
  auto host = hostChecks_.find(turn);
  if (own == ownChecks_.end() || host == hostChecks_.end()) return;
  const bool same = own->second == host->second;
  ownChecks_.erase(own);
  hostChecks_.erase(host);
  if (same) return;
  problem_ = {Problem::Kind::kDiverged,
              "the spectator's game diverged from the host's at turn " + std::to_string(turn),
              turn};
  events_.clear();
}

void WatchSession::Close(uint32_t waitMs) {
  transport_.CloseAll(waitMs);
}

}  // namespace net
