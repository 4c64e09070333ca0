/*
 * Tracks one member's place in a room as a small state machine fed by its owner. Accept builds it
 * from the first answer, Take then turns frames into entries of events_, and Pop hands those out
 * in order. Send numbers packets and leaves a copy in stored_, so that after LinkLost the owner
 * can open a new link with ResumeRequest and pass the answer to TakeResumeAnswer, which sends the
 * missing ones again. linkUp_ decides whether a frame goes out at all, and once ended_ is set no
 * further packets or frames are taken.
 */
#include "net/relay_room.h"

#include <algorithm>
#include <cstdio>

#include "wire/overloaded.h"

namespace net {
namespace {

using Reason = TransportEvent::Reason;

// The switch has no default, so a compiler can warn when an enumerator lacks a case. The return
// after it serves values outside the enum's list, which a decoded number could hold.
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

}  // namespace

std::string RefusalDetail(const relay::Refused& r) {
  std::string text = "the relay server refused: " + RefusalName(r.why);
  // The waiting time is added for this refusal alone: with retryAfterS at 30 the text ends in "too
  // many tries (try again in 30 s)".
  if (r.why == relay::Refusal::kTooManyTries)
    text += " (try again in " + std::to_string(r.retryAfterS) + " s)";
  return text;
}

relay::ClientFrame FirstRequest(const RelayOptions& options) {
  // A held seat goes before the choice between opening and joining. The 0 says that no log index
  // has been taken yet and the true asks for this side's own frames too, so a restarted game gets
  // the room from its beginning.
  if (options.seat)
    return relay::Resume{
        relay::kRelayProtocol, options.seat->code, options.as, options.seat->token, 0, true};
  if (options.as == relay::Member::kHost) return relay::Open{};
  return relay::Join{relay::kRelayProtocol, options.code, options.as};
}

std::vector<uint8_t> PeerKeepAlive(const RelayOptions& options) {
  if (options.as == relay::Member::kSpectator) return {};
  relay::Data peer;
  // A host hears the guest's keep-alive and a guest the host's. It is encoded as a RelayFrame,
  // since this is what arrives and not what this side sends.
  peer.from = options.as == relay::Member::kHost ? relay::Member::kGuest : relay::Member::kHost;
  peer.payload = options.heartbeat;
  return relay::Encode(relay::RelayFrame(peer));
}

RelayRoom::RelayRoom(const RelayOptions& options, Link link)
    : options_(options), link_(std::move(link)) {}

std::unique_ptr<RelayRoom> RelayRoom::Accept(const RelayOptions& options, Link link,
                                             const relay::RelayFrame& reply,
                                             RelayFailure& failure) {
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<RelayRoom> t(new RelayRoom(options, std::move(link)));
  // Each branch tells whether the answer fits what was asked: Opened suits a host alone, Joined
  // anyone else, Resumed a caller with a seat.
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
                             // Numbering goes on behind what the relay already has: with 12 frames
                             // held, the next Send uses 13. received_ stays 0, so the replayed log
                             // is taken from its start.
                             t->held_ = t->seq_ = r.held;
                             return true;
                           },
                           [&](const relay::Refused& r) {
                             failure.refused = r;
                             failure.detail = RefusalDetail(r);
                             return false;
                           },
                           [](const auto&) { return false; },
                       },
                       reply);
  if (!ok) {
    // A refusal has filled in its own text by now; an answer of the wrong kind has not.
    if (failure.detail.empty()) failure.detail = "the relay server answered out of turn";
    return nullptr;
  }
  // The record needs the code, token and instance, so it is written only after the visit above has
  // set them.
  t->KeepSeat();
  return t;
}

std::vector<uint8_t> RelayRoom::KeepAlive() const {
  if (options_.as == relay::Member::kSpectator) return {};
  // Sequence number 0 marks a frame that is neither stored nor counted, the same form Send gives a
  // heartbeat.
  return relay::Encode(relay::ClientFrame(relay::Data{0, 0, options_.as, options_.heartbeat}));
}

// Maps a member to the peer number the game knows, or 0 when there is nobody to report. A host's
// guest has a changing number, while a spectator sees both players under fixed ones.
PeerId RelayRoom::PeerOf(relay::Member member) const {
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

PeerId RelayRoom::Opponent() const {
  return options_.as == relay::Member::kHost ? guest_ : kHostPeer;
}

void RelayRoom::Push(TransportEvent::Kind kind, PeerId peer, std::vector<uint8_t> data) {
  TransportEvent event;
  event.kind = kind;
  event.peer = peer;
  event.data = std::move(data);
  events_.push_back(std::move(event));
}

bool RelayRoom::Pop(TransportEvent& out) {
  if (events_.empty()) return false;
  out = std::move(events_.front());
  events_.pop_front();
  return true;
}

// Each guest gets a new number: the first is 2, the next 3. A packet the game still addresses to 2
// after that no longer matches Opponent(), and Send drops it.
void RelayRoom::GuestJoined() {
  guest_ = nextGuest_++;
  TransportEvent event;
  event.kind = TransportEvent::Kind::kConnected;
  event.peer = guest_;
  event.address = "the guest of room " + code_.Display();
  events_.push_back(std::move(event));
}

void RelayRoom::Take(const uint8_t* data, size_t size) {
  relay::DecodedFrame<relay::RelayFrame> d = relay::DecodeRelay(data, size);
  if (!d.frame) {
    // A frame that cannot be decoded ends the room instead of being skipped, since a skipped one
    // could leave a gap in the game's packets.
    End(Reason::kRoomClosed, "the relay server sent a malformed frame: " + d.error);
  } else {
    Take(*d.frame);
  }
}

void RelayRoom::Take(const relay::RelayFrame& frame) {
  if (ended_) return;
  std::visit(wire::Overloaded{
                 [&](const relay::Data& d) {
                   // Frames with a number carry a place in the log, and the highest one taken is
                   // what ResumeRequest reports. With received_ at 7, index 7 is dropped and 8 is
                   // taken. Keep-alives have number 0 and pass without touching the count.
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
                       d.from == relay::Member::kGuest && guest_ == 0 && nextGuest_ == kGuestPeer)
                     GuestJoined();
                   // Looked up after GuestJoined may have set guest_, so a host's first guest
                   // packet comes right behind its kConnected. Peer 0 means the sender has no
                   // number here, as after a Close, and the packet is dropped.
                   if (const PeerId peer = PeerOf(d.from); peer != 0)
                     Push(TransportEvent::Kind::kReceived, peer, d.payload);
                 },
                 [&](const relay::Presence& p) { Presence(p); },
                 [&](const relay::Refused& r) { End(Reason::kRoomClosed, RefusalDetail(r)); },
                 [](const auto&) {},  // answers to requests: only ever first on a link
             },
             frame);
}

void RelayRoom::Presence(const relay::Presence& p) {
  using State = relay::Presence::State;
  if (p.who == relay::Member::kSpectator) {
    spectators_ = std::min<uint32_t>(p.spectators, relay::kMaxSpectators);
    return;
  }
  // Must come before the PeerOf lookup: a host without a guest gets 0 from it, and the arrival
  // would be lost in the early return.
  if (options_.as == relay::Member::kHost && p.who == relay::Member::kGuest &&
      p.state == State::kJoined) {
    peerAway_ = false;
    GuestJoined();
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
      // Reported while guest_ still has its number. peerAway_ is then cleared directly and not
      // through SetAway, so no kBack follows the kDisconnected.
      Push(TransportEvent::Kind::kDisconnected, peer);
      if (peer == guest_) guest_ = 0;
      peerAway_ = false;
      return;
  }
}

// Two causes are merged into one state for the game, and only a change of the merged state is
// reported. If this side's link breaks, kAway is sent; if the opponent's breaks too, nothing; if
// this side's returns first, still nothing; kBack comes when both are up.
void RelayRoom::SetAway(bool self, bool peer) {
  const bool was = selfAway_ || peerAway_;
  selfAway_ = self;
  peerAway_ = peer;
  const bool is = selfAway_ || peerAway_;
  if (was != is && Opponent() != 0)
    Push(is ? TransportEvent::Kind::kAway : TransportEvent::Kind::kBack, Opponent());
}

void RelayRoom::SendFrame(const relay::ClientFrame& frame) {
  // A frame is dropped here while the link is down. Numbered packets are not lost by that, as
  // Resumed sends them from stored_.
  if (linkUp_) link_.send(relay::Encode(frame));
}

void RelayRoom::Send(PeerId peer, std::vector<uint8_t> packet) {
  if (ended_ || options_.as == relay::Member::kSpectator || peer == 0 || peer != Opponent()) return;
  if (packet.size() > relay::kMaxPayloadBytes) {
    End(Reason::kRoomClosed, "a packet larger than the relay forwards");
    return;
  }
  if (packet == options_.heartbeat) {  // live only: a lost one is no loss
    SendFrame(relay::Data{0, 0, options_.as, std::move(packet)});
    return;
  }
  // Frames leave stored_ only in Resumed, so between two resumes these limits count everything
  // sent, whether or not the relay has it.
  if (stored_.size() >= kMaxStoredFrames || storedBytes_ + packet.size() > kMaxStoredBytes) {
    End(Reason::kRoomClosed, "more packets than a room holds");
    return;
  }
  storedBytes_ += packet.size();
  // The copy is stored before the original is moved into the frame below; the other way round an
  // empty packet would be kept.
  stored_.push_back({++seq_, packet});
  SendFrame(relay::Data{seq_, 0, options_.as, std::move(packet)});
}

void RelayRoom::Close(PeerId peer) {
  if (ended_) return;
  if (options_.as == relay::Member::kHost) {
    if (peer == 0 || peer != guest_) return;
    guest_ = 0;
    peerAway_ = false;
    if (linkUp_) {
      SendFrame(relay::Dismiss{});
    } else {
      // With no link to carry it, the Dismiss waits until Resumed can send it.
      dismissPending_ = true;
    }
    return;
  }
  if (Leave()) link_.close();
}

bool RelayRoom::Leave() {
  if (ended_) return false;
  // Set before the frame goes out; SendFrame looks at linkUp_ alone, so the Leave still passes. No
  // event is queued, because the caller asked for this end.
  ended_ = true;
  DropSeat();
  if (!linkUp_) return false;
  SendFrame(relay::Leave{});
  return true;
}

void RelayRoom::LinkLost() {
  linkUp_ = false;
  // If the opponent was away already, the merged state does not change and the game hears nothing
  // new.
  SetAway(true, peerAway_);
}

relay::ClientFrame RelayRoom::ResumeRequest() const {
  return relay::Resume{relay::kRelayProtocol, code_, options_.as, token_, received_, whole_};
}

void RelayRoom::TakeResumeAnswer(const relay::RelayFrame& reply) {
  std::visit(
      wire::Overloaded{
          [&](const relay::Resumed& r) { Resumed(r.held); },
          [&](const relay::Refused& r) {
            // A new process knows no room: the old one's are lost for good.
            const bool restarted =
                r.why == relay::Refusal::kNoRoom && r.instance != 0 && r.instance != instance_;
            End(restarted ? Reason::kRelayRestarted : Reason::kRoomClosed, RefusalDetail(r));
          },
          [&](const auto&) { End(Reason::kRoomClosed, "the relay server answered out of turn"); },
      },
      reply);
}

void RelayRoom::Resumed(uint64_t held) {
  linkUp_ = true;
  // Drops what the relay confirms and sends the rest again in order: with 5 to 8 stored and 6
  // held, 5 and 6 go and 7 and 8 are resent. They stay stored in case this link breaks too.
  while (!stored_.empty() && stored_.front().seq <= held) {
    storedBytes_ -= stored_.front().packet.size();
    stored_.pop_front();
  }
  for (const Stored& s : stored_) SendFrame(relay::Data{s.seq, 0, options_.as, s.packet});
  if (dismissPending_) SendFrame(relay::Dismiss{});
  dismissPending_ = false;
  SetAway(false, peerAway_);
}

void RelayRoom::GiveUp() {
  End(Reason::kRelayUnreachable,
      "no answer from the relay server for " + std::to_string(options_.rejoinMs / 1000) + " s");
}

void RelayRoom::End(TransportEvent::Reason reason, const std::string& why) {
  // The first end wins, so a later failure cannot replace the reason or queue a second
  // kDisconnected.
  if (ended_) return;
  ended_ = true;
  endReason_ = reason;
  DropSeat();
  TransportEvent event;
  event.kind = TransportEvent::Kind::kDisconnected;
  event.reason = reason;
  event.address = why;
  events_.push_back(std::move(event));
  if (linkUp_) link_.close();
}

void RelayRoom::KeepSeat() {
  if (options_.seatPath.empty() || !linkUp_ || ended_ || seatFailed_) return;
  const Clock::time_point now = Clock::now();
  // A default time point means nothing was written yet, so the first call does not wait for the
  // interval.
  if (seatWritten_ != Clock::time_point{} &&
      now - seatWritten_ < std::chrono::milliseconds(options_.seatRefreshMs))
    return;
  seatWritten_ = now;
  const Seat seat{options_.address + ":" + std::to_string(options_.port), options_.as, code_,
                  token_, instance_};
  std::string why;
  if (!WriteSeat(options_.seatPath, seat, why)) {
    seatFailed_ = true;  // the match goes on; only a restart could not take its place back
    std::fprintf(stderr, "branodol: cannot keep the seat record: %s\n", why.c_str());
  }
}

uint32_t RelayRoom::SeatDueMs() const {
  if (ended_ || options_.seatPath.empty() || seatFailed_) return ITransport::kNoTimer;
  const auto since =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - seatWritten_);
  // Signed, so that an overdue write gives a negative number and then 0 instead of wrapping. With
  // 5000 ms between writes and 1200 gone, 3800 remain.
  const int64_t left = static_cast<int64_t>(options_.seatRefreshMs) - since.count();
  return static_cast<uint32_t>(std::max<int64_t>(left, 0));
}

// Called where the room ends, from Leave and End. A lost link does not come here, so the place can
// still be taken back after a restart.
void RelayRoom::DropSeat() {
  RemoveSeat(options_.seatPath);
}

}  // namespace net
