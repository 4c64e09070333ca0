// The connections' side of the shard: who is connected, the requests that bind a connection
// to a place (Open, Join, Resume), refusals and expiries. What members do inside a room is in
// room_traffic.cpp.
#include "relay/server/shard_core.h"

#include <algorithm>
#include <variant>

#include "relay/server/random.h"
#include "wire/overloaded.h"

namespace relay {

ShardCore::ShardCore(int index, Shared& shared, Clock clock, Outbox outbox)
    : index_(index), shared_(shared), clock_(std::move(clock)), outbox_(std::move(outbox)) {}

// Gives back what this shard's rooms and connections took from the shared counts, which the other
// shards go on using. No member is told.
ShardCore::~ShardCore() {
  for (auto& [code, room] : rooms_) {
    shared_.stats.stored -= room->logBytes + room->log.size() * Room::kEntryCost;
    shared_.directory.Release(code);
    shared_.addresses.ReleaseRoom(room->hostAddress);
  }
  shared_.stats.peers -= static_cast<int64_t>(connections_.size());
}

// A connection over the limit is recorded all the same, so that Refuse can close it the usual way
// and Disconnected finds it to balance the counts.
void ShardCore::Connected(PeerId peer, const std::string& address) {
  const Millis now = clock_();
  const Limits& l = shared_.limits;
  const bool full = open_ >= l.peersPerShard;
  // Milliseconds for one packet's allowance: 100 a second gives 10. The max keeps a zero rate from
  // dividing by zero.
  const Millis period = 1000 / std::max(l.packetsPerSecond, 1u);
  connections_.emplace(
      peer, Connection{address, TokenBucket(l.packetBurst, period, now), now, std::nullopt, false});
  ++open_;
  ++shared_.stats.peers;
  if (full) Refuse(peer, Refusal::kServerFull);
}

void ShardCore::Received(PeerId peer, const uint8_t* data, size_t size) {
  auto it = connections_.find(peer);
  // Packets still in flight after a refusal or a close are dropped here, before they count or cost
  // anything.
  if (it == connections_.end() || it->second.closing) return;
  Connection& c = it->second;
  ++shared_.stats.packets;
  // Charged before decoding, so malformed packets use up the allowance too. A member refused here
  // becomes away and may resume.
  if (!c.rate.Take(clock_())) return Refuse(peer, Refusal::kTooFast);
  DecodedFrame<ClientFrame> decoded = DecodeClient(data, size);
  if (!decoded.frame) return Refuse(peer, Refusal::kMalformed);
  std::visit(wire::Overloaded{
                 [&](const Open& f) { OnOpen(peer, c, f); },
                 [&](const Join& f) { OnJoin(peer, c, f); },
                 [&](const Resume& f) { OnResume(peer, c, f); },
                 [&](const Data& f) { OnData(peer, c, f); },
                 [&](const Leave&) { OnLeave(peer, c); },
                 [&](const Dismiss&) { OnDismiss(peer, c); },
             },
             *decoded.frame);
}

// The one place where a connection's entry is erased. If the core closed it itself, its room is
// already unset and open_ already lowered, so neither happens twice.
void ShardCore::Disconnected(PeerId peer) {
  auto it = connections_.find(peer);
  if (it == connections_.end()) return;
  if (Room* room = RoomOf(it->second))
    if (Place* place = room->PlaceOf(peer)) Detach(*room, *place);
  if (!it->second.closing) --open_;
  connections_.erase(it);
  --shared_.stats.peers;
}

void ShardCore::OnOpen(PeerId peer, Connection& c, const Open& open) {
  // A connection holds one place at most, for as long as it lasts.
  if (c.room) return Refuse(peer, Refusal::kMalformed);
  if (open.protocol != kRelayProtocol) return Refuse(peer, Refusal::kProtocol);
  // Shard 0 takes every first connection, so it hands new rooms to whichever shard has fewest;
  // the others keep what is redirected to them.
  if (index_ == 0) {
    const int target = shared_.directory.LeastLoaded();
    if (target != index_) {
      Send(peer, Redirect{shared_.ports[static_cast<size_t>(target)]});
      return CloseQuietly(peer);
    }
  }
  // Charged only after the redirect above, so a host sent elsewhere pays on the shard that opens
  // its room.
  if (!shared_.addresses.TakeRoom(c.address)) return Refuse(peer, Refusal::kTooManyRooms);
  auto room = std::make_unique<Room>();
  room->code = shared_.directory.Claim(index_);
  room->hostAddress = c.address;
  room->lastStored = clock_();
  room->host = Place{Member::kHost, Random64(), 0, 0, 0};
  // The map holds a pointer to the room, so this reference survives later insertions.
  Room& r = *rooms_.emplace(room->code, std::move(room)).first->second;
  Bind(peer, r, r.host);
  Send(peer, Opened{r.code, r.host.token, shared_.instance});
  ++shared_.stats.roomsOpened;
  shared_.log("room " + r.code.Display() + " opened by " + c.address + " on shard " +
              std::to_string(index_));
}

// Returns null once the peer has been answered and closed, so callers just return. A redirect
// costs the address no try; an unknown code does.
Room* ShardCore::Lookup(PeerId peer, Connection& c, const RoomCode& code) {
  const Millis now = clock_();
  uint32_t retryAfterS = 0;
  // Asked before the code is looked up, so an address out of tries is not told whether its code
  // was right.
  if (!shared_.addresses.MayTry(c.address, now, retryAfterS)) {
    Refuse(peer, Refusal::kTooManyTries, retryAfterS);
    return nullptr;
  }
  const std::optional<int> shard = shared_.directory.Find(code);
  if (shard && *shard != index_) {
    Send(peer, Redirect{shared_.ports[static_cast<size_t>(*shard)]});
    CloseQuietly(peer);
    return nullptr;
  }
  auto it = rooms_.find(code);
  if (!shard || it == rooms_.end()) {
    shared_.addresses.WrongTry(c.address, now);
    Refuse(peer, Refusal::kNoRoom);
    return nullptr;
  }
  return it->second.get();
}

void ShardCore::OnJoin(PeerId peer, Connection& c, const Join& join) {
  if (c.room || (join.as != Member::kGuest && join.as != Member::kSpectator))
    return Refuse(peer, Refusal::kMalformed);
  if (join.protocol != kRelayProtocol) return Refuse(peer, Refusal::kProtocol);
  Room* room = Lookup(peer, c, join.code);
  if (!room) return;
  Place* place = nullptr;
  if (join.as == Member::kGuest) {
    if (room->guest) return Refuse(peer, Refusal::kRoomFull);
    place = &room->guest.emplace(Place{Member::kGuest, Random64(), 0, 0, 0});
  } else {
    if (room->Spectators() >= kMaxSpectators) return Refuse(peer, Refusal::kRoomFull);
    // This pointer holds only until the vector next changes; it is not kept past this call.
    place = &room->spectators.emplace_back(Place{Member::kSpectator, Random64(), 0, 0, 0});
  }
  Bind(peer, *room, *place);
  Send(peer, Joined{place->token, shared_.instance});
  // The whole log goes out within this call, so no new entry can slip in between: what is stored
  // later arrives live, without gap or repeat.
  if (join.as == Member::kSpectator) SendLog(*room, peer, Member::kSpectator, 0);
  Tell(*room, Presence{join.as, Presence::State::kJoined, 0}, peer);
}

// Puts a returning member back in its place, in fixed order: drop the old connection, bind the new
// one, say what the relay holds, replay what was missed, then tell each player about the other.
void ShardCore::OnResume(PeerId peer, Connection& c, const Resume& resume) {
  if (c.room) return Refuse(peer, Refusal::kMalformed);
  if (resume.protocol != kRelayProtocol) return Refuse(peer, Refusal::kProtocol);
  Room* room = Lookup(peer, c, resume.code);
  if (!room) return;
  Place* place = nullptr;
  if (resume.as == Member::kHost) place = &room->host;
  if (resume.as == Member::kGuest && room->guest) place = &*room->guest;
  for (Place& s : room->spectators)
    if (resume.as == Member::kSpectator && s.token == resume.token) place = &s;
  // Host and guest were picked by role alone, so their token is checked here. A wrong one costs a
  // try, just as a wrong code does.
  if (!place || place->token != resume.token) {
    shared_.addresses.WrongTry(c.address, clock_());
    return Refuse(peer, Refusal::kBadToken);
  }
  // No member was sent more than the log holds: such a claim would skip what it never got.
  if (resume.received > room->log.size()) return Refuse(peer, Refusal::kMalformed);
  // The member saw its link break before the relay did: its old connection is dropped.
  const bool wasAway = place->peer == 0;
  // Has to precede Bind, or place->peer would already name the new connection. It sends no
  // Presence, so the others see neither an away nor a back.
  if (!wasAway) CloseQuietly(place->peer);
  Bind(peer, *room, *place);
  // Tells the member where to go on: with held at 7, OnData next takes its frame 8 and ignores
  // repeats up to 7. The replay below starts after received, so 3 of 5 entries leaves numbers 4
  // and 5 to consider.
  Send(peer, Resumed{place->held});
  // A program started again has nothing: it rebuilds the match from both players' frames.
  SendLog(*room, peer, resume.whole ? Member::kSpectator : place->role, resume.received);
  if (wasAway && place->role != Member::kSpectator)
    Tell(*room, Presence{place->role, Presence::State::kBack, 0}, peer);
  if (place->role != Member::kSpectator) TellOpponent(*room, peer, place->role);
}

// What the other player did while this one was away was told live, so it may have missed
// it: where the other stands now (back, away, or no guest any more).
void ShardCore::TellOpponent(Room& room, PeerId peer, Member role) {
  const Place* other = role == Member::kHost ? (room.guest ? &*room.guest : nullptr) : &room.host;
  using State = Presence::State;
  // Gone can only mean a missing guest, since a room without its host is closed.
  const State state = !other ? State::kGone : other->peer == 0 ? State::kAway : State::kBack;
  const Member who = role == Member::kHost ? Member::kGuest : Member::kHost;
  Send(peer, Presence{who, state, room.Spectators()});
}

// Sends the reason, then closes. A member's place is detached first, so that the others hear it is
// away and its rejoin time starts. To avoid that, a caller unsets the connection's room
// beforehand, as CloseRoom does.
void ShardCore::Refuse(PeerId peer, Refusal why, uint32_t retryAfterS) {
  Send(peer, Refused{why, retryAfterS, shared_.instance});
  shared_.stats.Refused(why);
  auto it = connections_.find(peer);
  if (it == connections_.end() || it->second.closing) return;
  if (Room* room = RoomOf(it->second))
    if (Place* place = room->PlaceOf(peer)) Detach(*room, *place);
  CloseQuietly(peer);
}

// Closes without telling the room. It frees the place but leaves awaySince as it was, so the
// caller must refill or remove that place. Repeated calls do nothing, which lowers open_ once per
// connection.
void ShardCore::CloseQuietly(PeerId peer) {
  auto it = connections_.find(peer);
  if (it == connections_.end() || it->second.closing) return;
  if (Room* room = RoomOf(it->second))
    if (Place* place = room->PlaceOf(peer)) place->peer = 0;
  it->second.room.reset();
  it->second.closing = true;
  --open_;
  outbox_.close(peer);
}

// Sets both directions together: RoomOf follows the connection's code and PlaceOf the place's
// peer, and a member is recognised only if both agree. The peer must be known, or at() throws.
void ShardCore::Bind(PeerId peer, Room& room, Place& place) {
  place.peer = peer;
  connections_.at(peer).room = room.code;
}

void ShardCore::Detach(Room& room, Place& place) {
  // Needs place.peer, so it runs before that is cleared. With the peer then 0, Tell passes over
  // the member that left.
  if (auto it = connections_.find(place.peer); it != connections_.end()) it->second.room.reset();
  place.peer = 0;
  place.awaySince = clock_();
  if (place.role != Member::kSpectator) Tell(room, Presence{place.role, Presence::State::kAway, 0});
}

// Connections keep a code, not a pointer, so a room that is gone yields null instead of a dangling
// address.
Room* ShardCore::RoomOf(const Connection& c) {
  if (!c.room) return nullptr;
  auto it = rooms_.find(*c.room);
  return it == rooms_.end() ? nullptr : it->second.get();
}

void ShardCore::Tick() {
  const Millis now = clock_();
  const Limits& l = shared_.limits;
  // Collected first, so that nothing is closed while connections_ is being walked.
  std::vector<PeerId> silent;
  for (const auto& [id, c] : connections_)
    if (!c.closing && !c.room && now - c.since >= Millis{l.greetSeconds} * 1000)
      silent.push_back(id);
  for (PeerId id : silent) CloseQuietly(id);

  const Millis rejoin = Millis{l.rejoinSeconds} * 1000;
  // At 60 seconds, a place away since 100,000 ms expires at 160,000.
  auto expired = [&](const Place& p) { return p.peer == 0 && now - p.awaySince >= rejoin; };
  // A copy, because closing a room erases it from rooms_. Each round removes no room but its own,
  // so at() finds the rest.
  std::vector<RoomCode> codes;
  for (const auto& [code, room] : rooms_) codes.push_back(code);
  for (const RoomCode& code : codes) {
    Room& room = *rooms_.at(code);
    if (expired(room.host)) {
      // This closes and destroys the room, so the reference must not be used again.
      Gone(room, Member::kHost, room.host.token);
      continue;
    }
    if (room.guest && expired(*room.guest)) Gone(room, Member::kGuest, room.guest->token);
    // Tokens rather than pointers, as each Gone erases from the vector and shifts the places
    // behind.
    std::vector<uint64_t> away;
    for (const Place& s : room.spectators)
      if (expired(s)) away.push_back(s.token);
    for (uint64_t token : away) Gone(room, Member::kSpectator, token);
    // Comes last because it may destroy the room. Only stored frames count: keep-alives do not
    // hold a room open.
    if (now - room.lastStored >= Millis{l.idleSeconds} * 1000)
      CloseRoom(room, Refusal::kClosed, "idle");
  }
}

}  // namespace relay
