// RelayTransport: the relay's frames turned into the events of a transport, and the link's
// repair. The tries at the relay run off the game's thread (each one blocks for seconds); the
// game's thread takes their outcome when it asks for the next event.
#include "net/relay_transport.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "wire/overloaded.h"

namespace net {
namespace {

// Two redirects are followed and a third fails the try, so one try connects to three ports at
// most.
constexpr size_t kMaxRedirects = 2;
// What this side keeps for resending: as much as the relay keeps of a whole room.
constexpr size_t kMaxStoredFrames = 65536;
// 1048576 bytes, counted over the game's packets without the frame around them.
constexpr size_t kMaxStoredBytes = 1 << 20;
// Many thousands of players share a relay, and every keep-alive costs it four datagrams.
constexpr uint32_t kRelayKeepAliveMs = 2000;
// How often a caller at rest looks in while the link is broken: Next's own wait for a try.
constexpr uint32_t kRetryLookMs = 10;

using Reason = TransportEvent::Reason;

// The words go into the middle of the sentence Refusal builds, hence no capital and no full stop.
// The last return serves a value that matches no enumerator.
std::string RefusalName(relay::Refusal why) {
  switch (why) {
    case relay::Refusal::kProtocol:
      return "another relay protocol";
    case relay::Refusal::kMalformed:
      return "a request it did not understand";
    case relay::Refusal::kNoRoom:
      return "no room with that code";
    case relay::Refusal::kRoomFull:
      return "the room is full";
    case relay::Refusal::kTooManyTries:
      return "too many tries";
    case relay::Refusal::kTooManyRooms:
      return "too many rooms from this address";
    case relay::Refusal::kTooFast:
      return "packets too fast";
    case relay::Refusal::kBadToken:
      return "not this member's token";
    case relay::Refusal::kRoomTooLarge:
      return "the room's log is full";
    case relay::Refusal::kServerFull:
      return "the relay is full";
    case relay::Refusal::kClosed:
      return "the room is closed";
  }
  return "an unknown reason";
}

std::string Refusal(const relay::Refused& r) {
  std::string text = "the relay server refused: " + RefusalName(r.why);
  if (r.why == relay::Refusal::kTooManyTries)
    text += " (try again in " + std::to_string(r.retryAfterS) + " s)";
  return text;
}

// Connects to the relay at `port`, sends `request` and waits for the answer, following the
// relay's redirects to its other ports.
RelayTransport::Attempt Try(const RelayOptions& options, const EnetOptions& link,
                            const relay::ClientFrame& request) {
  RelayTransport::Attempt attempt;
  uint16_t port = options.port;
  // One turn for each port. connectMs applies to connecting and then afresh to the answer, so a
  // turn can take twice that long. On a redirect, the link to the former port is destroyed when
  // the new one is assigned over it.
  for (size_t redirects = 0;;) {
    attempt.link =
        EnetTransport::Connect(options.address, port, options.connectMs, link, attempt.error);
    if (!attempt.link) {
      attempt.error = "no relay server answers at " + options.address + ":" + std::to_string(port);
      return attempt;
    }
    attempt.link->Send(1, relay::Encode(request));
    // Starts only after the connection stands, so a slow connect does not eat into the time for
    // the answer.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options.connectMs);
    std::optional<relay::RelayFrame> reply;
    TransportEvent ev;
    while (!reply && std::chrono::steady_clock::now() < deadline) {
      // Short waits of 20 ms let the loop test its deadline again even when nothing arrives.
      if (!attempt.link->Next(ev, 20)) continue;
      // A link lost at this point leaves reply empty and is reported below as no answer.
      if (ev.kind == TransportEvent::Kind::kDisconnected ||
          ev.kind == TransportEvent::Kind::kBroken)
        break;
      if (ev.kind != TransportEvent::Kind::kReceived) continue;
      relay::DecodedFrame<relay::RelayFrame> d = relay::DecodeRelay(ev.data.data(), ev.data.size());
      if (!d.frame) {
        attempt.error = "the relay server sent a malformed frame: " + d.error;
        attempt.link.reset();
        return attempt;
      }
      reply = std::move(d.frame);
    }
    if (!reply) {
      attempt.error = "the relay server at " + options.address + " did not answer";
      attempt.link.reset();
      return attempt;
    }
    if (const auto* redirect = std::get_if<relay::Redirect>(&*reply)) {
      // Port 0 cannot be connected to, so it counts as a failed redirect. The count guards against
      // two ports that send the caller back and forth without end.
      if (++redirects > kMaxRedirects || redirect->port == 0) {
        attempt.error = "the relay server sent this program from port to port";
        attempt.link.reset();
        return attempt;
      }
      port = redirect->port;
      continue;
    }
    // Any answer but a redirect ends the try, a refusal included; the caller tells them apart.
    // Frames that follow the answer stay in the link, and the transport reads them with its own
    // Next.
    attempt.reply = std::move(reply);
    return attempt;
  }
}

}  // namespace

RelayTransport::RelayTransport(const RelayOptions& options) : options_(options) {}

RelayTransport::~RelayTransport() {
  // Waiting on an empty future is undefined, hence the test. The destructor may block here until a
  // running try is through.
  if (trying_.valid()) trying_.wait();  // a try holds nothing of this one but its options
}

// Reads nothing but its argument, so Open can call it on the game's thread and a try on its own.
EnetOptions RelayTransport::LinkOptions(const RelayOptions& options) {
  EnetOptions link;
  link.peerTimeoutMs = options.linkTimeoutMs;
  link.maxPacketBytes = relay::kMaxFrameBytes;
  // The opponent's keep-alives as the relay forwards them.
  relay::Data peer;
  // The expected keep-alive is the one the other player sends, as a relay frame: a host waits for
  // the guest's and a guest for the host's.
  peer.from = options.as == relay::Member::kHost ? relay::Member::kGuest : relay::Member::kHost;
  peer.payload = options.heartbeat;
  if (options.as != relay::Member::kSpectator)
    link.peerKeepAlive = relay::Encode(relay::RelayFrame(peer));
  // A late spectator or a place taken back gets the whole room at once: as much as the relay
  // keeps of one, with room to spare, may wait while the game catches up.
  link.maxQueuedPackets = 3 * kMaxStoredFrames;
  // Four times 1 MiB, or 4194304 bytes, beside 196608 packets. One link carries the whole room, so
  // the total is set to the same figure.
  link.maxQueuedBytes = 4 * kMaxStoredBytes;
  link.maxQueuedBytesTotal = link.maxQueuedBytes;
  // The relay itself says when a member's link drops, so the keep-alives need not be frequent:
  // the opponent still hears one within 2 s of silence (its stall shows after 6), and this
  // side's link to the relay carries something to acknowledge at least as often, which is what
  // shows it dead. ENet pings only when even those stop coming.
  link.keepAliveMs = kRelayKeepAliveMs;
  // 2500 ms, half a second more than the keep-alive, so a keep-alive sent on time comes before the
  // ping would be due.
  link.pingIntervalMs = kRelayKeepAliveMs + 500;
  return link;
}

// Makes the first try on the caller's thread and blocks until it is through. Null is returned with
// failure filled in, either from the try's error or from the relay's answer.
std::unique_ptr<RelayTransport> RelayTransport::Open(const RelayOptions& options,
                                                     RelayFailure& failure) {
  relay::ClientFrame request =
      options.as == relay::Member::kHost
          ? relay::ClientFrame(relay::Open{})
          : relay::ClientFrame(relay::Join{relay::kRelayProtocol, options.code, options.as});
  // A seat replaces the request chosen above, whatever the role. It asks from index 0 with own
  // frames included, because a new process remembers nothing of the match.
  if (options.seat)
    request = relay::Resume{
        relay::kRelayProtocol, options.seat->code, options.as, options.seat->token, 0, true};
  Attempt attempt = Try(options, LinkOptions(options), request);
  if (!attempt.reply) {
    failure.detail = attempt.error;
    return nullptr;
  }
  std::unique_ptr<RelayTransport> t(new RelayTransport(options));
  // The visitor stores the identity needed for later resumes and returns whether this kind of
  // answer fits the request.
  bool ok = std::visit(wire::Overloaded{
                           [&](const relay::Opened& o) {
                             t->code_ = o.code;
                             t->token_ = o.token;
                             t->instance_ = o.instance;
                             return options.as == relay::Member::kHost;
                           },
                           [&](const relay::Joined& j) {
                             t->code_ = options.code;
                             t->token_ = j.token;
                             t->instance_ = j.instance;
                             return options.as != relay::Member::kHost;
                           },
                           [&](const relay::Resumed& r) {
                             if (!options.seat) return false;
                             t->code_ = options.seat->code;
                             t->token_ = options.seat->token;
                             t->instance_ = options.seat->instance;
                             t->whole_ = true;
                             // The relay already has that many of this side's packets, so the next
                             // one is numbered behind them: 12 held makes it 13.
                             t->held_ = t->seq_ = r.held;
                             return true;
                           },
                           [&](const relay::Refused& r) {
                             failure.refused = r;
                             failure.detail = Refusal(r);
                             return false;
                           },
                           [](const auto&) { return false; },
                       },
                       *attempt.reply);
  if (!ok) {
    if (failure.detail.empty()) failure.detail = "the relay server answered out of turn";
    return nullptr;
  }
  // The link must be in place first: StartKeepAlive calls through it, and KeepSeat does nothing
  // without one.
  t->link_ = std::move(attempt.link);
  t->StartKeepAlive();
  t->KeepSeat();
  return t;
}

// Only once the relay has answered: before, a keep-alive would be a request out of turn.
void RelayTransport::StartKeepAlive() {
  if (options_.as == relay::Member::kSpectator) return;
  link_->KeepAlive(
      relay::Encode(relay::ClientFrame(relay::Data{0, 0, options_.as, options_.heartbeat})));
}

// Gives 0 for a member the game has no number for, such as this player itself or a guest that is
// not there; callers drop what belongs to 0.
PeerId RelayTransport::PeerOf(relay::Member member) const {
  switch (options_.as) {
    case relay::Member::kHost:
      return member == relay::Member::kGuest ? guest_ : 0;
    case relay::Member::kGuest:
      return member == relay::Member::kHost ? kHostPeer : 0;
    case relay::Member::kSpectator:
      break;
  }
  return member == relay::Member::kHost    ? kHostPeer
         : member == relay::Member::kGuest ? kGuestPeer
                                           : 0;
}

// For a host this is 0 while no guest is present, which Send and SetAway both test for.
PeerId RelayTransport::Opponent() const {
  return options_.as == relay::Member::kHost ? guest_ : kHostPeer;
}

void RelayTransport::Push(TransportEvent::Kind kind, PeerId peer, std::vector<uint8_t> data) {
  TransportEvent event;
  event.kind = kind;
  event.peer = peer;
  event.data = std::move(data);
  events_.push_back(std::move(event));
}

// All progress is made here, on the caller's thread: each turn hands out a queued event, or
// collects a finished try, refreshes the seat record, starts a new try if one is due, and then
// reads the link. The end of the wait is tested last, so a waitMs of 0 still makes one full pass.
bool RelayTransport::Next(TransportEvent& out, uint32_t waitMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    // Comes before any test of ended_, so the final kDisconnected queued by End still reaches the
    // game.
    if (!events_.empty()) {
      out = std::move(events_.front());
      events_.pop_front();
      return true;
    }
    // Before the test for a new try: if the finished one brought a link, link_ is set and no
    // further try starts.
    if (trying_.valid()) CheckTry();
    KeepSeat();
    if (!link_ && !ended_ && !trying_.valid() &&
        Clock::now() - triedAt_ >= std::chrono::milliseconds(options_.retryMs))
      TryAgain();
    // The steps above may have queued an event, such as kBack or the end of the room; it goes out
    // now instead of after a wait on the link.
    if (!events_.empty()) continue;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    TransportEvent ev;
    if (link_) {
      // Past the deadline left is negative, and -1 cast straight to uint32_t would wait 4294967295
      // ms. Clamped to 0, the link is still polled once.
      if (link_->Next(ev, static_cast<uint32_t>(std::max<long long>(left, 0)))) {
        // May reset link_ through LinkLost, or queue nothing at all, so the loop starts over and
        // tests both again.
        Take(ev);
        continue;
      }
    } else if (left > 0) {
      // Sleeps in steps of 10 ms at most, so the outcome of a try is noticed soon after it is
      // there.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 10)));
    }
    if (Clock::now() >= deadline && events_.empty()) return false;
  }
}

void RelayTransport::SetWake(std::function<void()> wake) {
  // Kept as well as passed on, because a later link knows nothing of it until Resumed hands it
  // over.
  wake_ = std::move(wake);
  if (link_) link_->SetWake(wake_);
}

// Tells the caller how long it may rest before Next has work that no packet announces. With a link
// up that is the seat record alone: refreshed every 5000 ms and last written 4200 ms ago, it gives
// 800.
uint32_t RelayTransport::IdleMs() const {
  // While the link is broken, Next tries again and takes what a try brought on its own turns.
  if (ended_) return kNoTimer;
  if (!link_ || trying_.valid()) return kRetryLookMs;
  if (options_.seatPath.empty() || seatFailed_) return kNoTimer;
  const auto since =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - seatWritten_);
  const int64_t left = static_cast<int64_t>(options_.seatRefreshMs) - since.count();
  return static_cast<uint32_t>(std::max<int64_t>(left, 0));
}

void RelayTransport::Take(const TransportEvent& event) {
  switch (event.kind) {
    case TransportEvent::Kind::kReceived: {
      relay::DecodedFrame<relay::RelayFrame> d =
          relay::DecodeRelay(event.data.data(), event.data.size());
      if (!d.frame) {
        End(Reason::kRoomClosed, "the relay server sent a malformed frame: " + d.error);
      } else {
        Take(*d.frame);
      }
      return;
    }
    case TransportEvent::Kind::kDisconnected:
    case TransportEvent::Kind::kBroken:
      // After the end a closing link is expected and must not start the search for a new one.
      if (!ended_) LinkLost();
      return;
    // These events concern the link to the relay. The players' comings and goings arrive as
    // Presence frames inside kReceived.
    case TransportEvent::Kind::kConnected:
    case TransportEvent::Kind::kAway:
    case TransportEvent::Kind::kBack:
      return;
  }
}

void RelayTransport::Take(const relay::RelayFrame& frame) {
  if (ended_) return;
  std::visit(wire::Overloaded{
                 [&](const relay::Data& d) {
                   // received_ is the index the next Resume reports, so each numbered frame moves
                   // it, even one dropped further down. A repeated index is ignored, which keeps a
                   // resend from reaching the game twice. Unnumbered keep-alives skip this.
                   if (d.seq != 0) {
                     if (d.index <= received_) return;  // sent again after a resume
                     received_ = d.index;
                   }
                   if (d.from == options_.as) {  // only ever in a room taken back
                     if (whole_) Push(TransportEvent::Kind::kReceived, Self(), d.payload);
                     return;
                   }
                   // A host taken back hears of its guest from the guest's frames in the log.
                   if (whole_ && options_.as == relay::Member::kHost &&
                       d.from == relay::Member::kGuest && guest_ == 0 && nextGuest_ == kGuestPeer) {
                     // Reached only while nextGuest_ still has its first value, so this happens at
                     // most once. A guest that comes after the first is announced by its Presence
                     // frame.
                     guest_ = nextGuest_++;
                     TransportEvent event;
                     event.kind = TransportEvent::Kind::kConnected;
                     event.peer = guest_;
                     event.address = "the guest of room " + code_.Display();
                     events_.push_back(std::move(event));
                   }
                   // Asked again after the block above, which may just have given the guest its
                   // number; its packet then follows its kConnected.
                   if (const PeerId peer = PeerOf(d.from); peer != 0)
                     Push(TransportEvent::Kind::kReceived, peer, d.payload);
                 },
                 [&](const relay::Presence& p) { Presence(p); },
                 [&](const relay::Refused& r) { End(Reason::kRoomClosed, Refusal(r)); },
                 [](const auto&) {},  // answers to requests: only ever first on a link
             },
             frame);
}

void RelayTransport::Presence(const relay::Presence& p) {
  using State = relay::Presence::State;
  if (p.who == relay::Member::kSpectator) {
    spectators_ = std::min<uint32_t>(p.spectators, relay::kMaxSpectators);
    return;
  }
  // Handled before PeerOf, which would return 0 for a guest without a number and end the method. A
  // new number for every guest keeps packets meant for an earlier one from reaching the next.
  if (options_.as == relay::Member::kHost && p.who == relay::Member::kGuest &&
      p.state == State::kJoined) {
    guest_ = nextGuest_++;
    peerAway_ = false;
    TransportEvent event;
    event.kind = TransportEvent::Kind::kConnected;
    event.peer = guest_;
    event.address = "the guest of room " + code_.Display();
    events_.push_back(std::move(event));
    return;
  }
  const PeerId peer = PeerOf(p.who);
  if (peer == 0) return;
  switch (p.state) {
    case State::kJoined:
      if (options_.as == relay::Member::kSpectator) Push(TransportEvent::Kind::kConnected, peer);
      return;
    case State::kAway:
      if (peer == Opponent()) SetAway(selfAway_, true);
      return;
    case State::kBack:
      if (peer == Opponent()) SetAway(selfAway_, false);
      return;
    case State::kGone:
      // The event goes out under the number the game knows, before guest_ is cleared. Clearing
      // peerAway_ without SetAway avoids a kBack for someone who has left.
      Push(TransportEvent::Kind::kDisconnected, peer);
      if (peer == guest_) guest_ = 0;
      peerAway_ = false;
      return;
  }
}

void RelayTransport::SetAway(bool self, bool peer) {
  // The game sees one state for two broken links. With both down, the return of one changes
  // nothing, and kBack waits for the other.
  const bool was = selfAway_ || peerAway_;
  selfAway_ = self;
  peerAway_ = peer;
  const bool is = selfAway_ || peerAway_;
  if (was != is && Opponent() != 0)
    Push(is ? TransportEvent::Kind::kAway : TransportEvent::Kind::kBack, Opponent());
}

void RelayTransport::SendFrame(const relay::ClientFrame& frame) {
  // Peer 1 here is the relay, the far end of the ENet link, and not the host of the room. Without
  // a link the frame is dropped; numbered ones are sent again from stored_.
  if (link_) link_->Send(1, relay::Encode(frame));
}

void RelayTransport::Send(PeerId peer, std::vector<uint8_t> packet) {
  // Packets to a former guest stop here, since its number no longer equals Opponent().
  if (ended_ || options_.as == relay::Member::kSpectator || peer == 0 || peer != Opponent()) return;
  if (packet.size() > relay::kMaxPayloadBytes) {
    End(Reason::kRoomClosed, "a packet larger than the relay forwards");
    return;
  }
  if (packet == options_.heartbeat) {  // live only: a lost one is no loss
    SendFrame(relay::Data{0, 0, options_.as, std::move(packet)});
    return;
  }
  // Nothing leaves stored_ before a resume, so this limits all that was sent since the last one.
  // With 1048000 bytes kept, a packet of 600 would pass 1048576 and ends the room.
  if (stored_.size() >= kMaxStoredFrames || storedBytes_ + packet.size() > kMaxStoredBytes) {
    End(Reason::kRoomClosed, "more packets than a room holds");
    return;
  }
  storedBytes_ += packet.size();
  // Stored first and moved second, so the kept copy is whole. While the link is down this is also
  // how packets wait.
  stored_.push_back({++seq_, packet});
  SendFrame(relay::Data{seq_, 0, options_.as, std::move(packet)});
}

void RelayTransport::Close(PeerId peer) {
  if (ended_) return;
  if (options_.as == relay::Member::kHost) {
    if (peer == 0 || peer != guest_) return;
    guest_ = 0;
    peerAway_ = false;
    if (link_) {
      SendFrame(relay::Dismiss{});
    } else {
      // Remembered for Resumed, since the relay has to hear of it before it can free the guest's
      // place.
      dismissPending_ = true;
    }
    return;
  }
  // A guest or spectator leaves the room as a whole, whichever peer was named.
  CloseAll(0);
}

// The wanted end, as against End: it queues no event and leaves the end reason alone. ended_ is
// set first, so frames that still arrive are ignored, while SendFrame tests the link alone and
// lets the Leave through.
void RelayTransport::CloseAll(uint32_t waitMs) {
  if (ended_) return;
  ended_ = true;
  DropSeat();
  if (!link_) return;
  SendFrame(relay::Leave{});
  link_->CloseAll(waitMs);
}

void RelayTransport::LinkLost() {
  // Later sends now only reach stored_, and Next turns from reading to trying again.
  link_.reset();
  lostAt_ = Clock::now();
  // Cleared so that the start of a try from an earlier break does not hold back the first one now.
  triedAt_ = {};
  SetAway(true, peerAway_);
}

void RelayTransport::TryAgain() {
  // Measured from the loss of the link and not from the last try, so all tries share one rejoinMs.
  const auto spent = Clock::now() - lostAt_;
  const auto total = std::chrono::milliseconds(options_.rejoinMs);
  if (spent >= total) {
    End(Reason::kRelayUnreachable,
        "no answer from the relay server for " + std::to_string(options_.rejoinMs / 1000) + " s");
    return;
  }
  // Taken at the start of the try: one that ran longer than retryMs can be followed by the next
  // without a pause.
  triedAt_ = Clock::now();
  RelayOptions once = options_;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(total - spent).count();
  // Halved because Try spends connectMs twice, on connecting and on the answer. With 4000 ms left
  // each gets 2000; with 50000 left, half would be 25000 and the usual 5000 applies. The lower
  // bound of 1 keeps the last try from getting no time.
  once.connectMs = static_cast<uint32_t>(std::clamp<long long>(left / 2, 1, options_.connectMs));
  // received_ cannot move during the try, as there is no link to read from. Packets sent meanwhile
  // need no mention, because Resumed goes through all of stored_.
  const relay::Resume resume{relay::kRelayProtocol, code_, options_.as, token_, received_, whole_};
  // The async policy is needed: a deferred task would never be ready in CheckTry's poll. The
  // lambda holds copies, so the other thread does not touch this object's state.
  trying_ = std::async(std::launch::async,
                       [once, resume] { return Try(once, LinkOptions(once), resume); });
}

void RelayTransport::CheckTry() {
  if (trying_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  // Empties the future, so valid() turns false and Next may start another try.
  Attempt attempt = trying_.get();
  if (!attempt.reply) return;  // the next try starts when its time comes
  std::visit(
      wire::Overloaded{
          [&](const relay::Resumed& r) { Resumed(std::move(attempt.link), r.held); },
          [&](const relay::Refused& r) {
            // A new process knows no room: the old one's are lost for good.
            const bool restarted =
                r.why == relay::Refusal::kNoRoom && r.instance != 0 && r.instance != instance_;
            End(restarted ? Reason::kRelayRestarted : Reason::kRoomClosed, Refusal(r));
          },
          [&](const auto&) { End(Reason::kRoomClosed, "the relay server answered out of turn"); },
      },
      *attempt.reply);
}

// Makes the new link the live one and brings the relay up to date. The link is set first, since
// the keep-alive and each SendFrame below go through it.
void RelayTransport::Resumed(std::unique_ptr<EnetTransport> link, uint64_t held) {
  link_ = std::move(link);
  link_->SetWake(wake_);
  StartKeepAlive();
  // held is the last number the relay has. With 5 to 8 stored and held at 6, two are dropped and 7
  // and 8 are sent again under their old numbers.
  while (!stored_.empty() && stored_.front().seq <= held) {
    storedBytes_ -= stored_.front().packet.size();
    stored_.pop_front();
  }
  for (const Stored& s : stored_) SendFrame(relay::Data{s.seq, 0, options_.as, s.packet});
  // Goes behind the stored packets, which were all sent before the guest was let go: Close clears
  // guest_, and Send takes nothing more until another guest joins.
  if (dismissPending_) SendFrame(relay::Dismiss{});
  dismissPending_ = false;
  // If the relay reported the opponent away before the break, the game goes on seeing kAway until
  // that is lifted too.
  SetAway(false, peerAway_);
}

void RelayTransport::End(TransportEvent::Reason reason, const std::string& why) {
  // Only the first cause counts; the game gets one kDisconnected, with the text for the terminal
  // in its address field.
  if (ended_) return;
  ended_ = true;
  endReason_ = reason;
  DropSeat();
  TransportEvent event;
  event.kind = TransportEvent::Kind::kDisconnected;
  event.reason = reason;
  event.address = why;
  events_.push_back(std::move(event));
  if (link_) link_->CloseAll(0);
}

}  // namespace net

namespace net {

// Called on each turn of Next, so it returns early unless the interval has passed.
void RelayTransport::KeepSeat() {
  if (options_.seatPath.empty() || !link_ || ended_ || seatFailed_) return;
  const Clock::time_point now = Clock::now();
  if (seatWritten_ != Clock::time_point{} &&
      now - seatWritten_ < std::chrono::milliseconds(options_.seatRefreshMs))
    return;
  // Set before writing, so the interval runs from the attempt and not from its success.
  seatWritten_ = now;
  const Seat seat{options_.address + ":" + std::to_string(options_.port), options_.as, code_,
                  token_, instance_};
  std::string why;
  if (!WriteSeat(options_.seatPath, seat, why)) {
    // Also ends further attempts, so the message is printed once.
    seatFailed_ = true;  // the match goes on; only a restart could not take its place back
    std::fprintf(stderr, "branodol: cannot keep the seat record: %s\n", why.c_str());
  }
}

// Used by End and CloseAll, where the place is given up for good, and not by LinkLost, after which
// it may still be resumed.
void RelayTransport::DropSeat() {
  RemoveSeat(options_.seatPath);
}

}  // namespace net
