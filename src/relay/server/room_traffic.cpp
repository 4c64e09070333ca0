// What members do inside a room: Data stored, numbered and forwarded, Leave and Dismiss, and
// how members go and rooms close.
#include "relay/server/shard_core.h"

namespace relay {
namespace {

// A keep-alive says only that its sender is there, and the relay says so itself when a link
// drops (Presence away), so a player who was sent the other's Data this recently needs none.
// Well below the game's stall (6 s) even added to a keep-alive's own interval, and below the
// game's keep-alive interval through a relay, so that those are all forwarded.
constexpr Millis kKeepAliveGapMs = 1500;

}  // namespace

void ShardCore::OnData(PeerId peer, Connection& c, const Data& data) {
  Room* room = RoomOf(c);
  Place* place = room ? room->PlaceOf(peer) : nullptr;
  if (!place) return Refuse(peer, Refusal::kMalformed);
  const Member from = place->role;
  if (from == Member::kSpectator) {
    // Spectators only watch: this one goes, the match plays on.
    const uint64_t token = place->token;
    Refuse(peer, Refusal::kMalformed);
    return Gone(*room, Member::kSpectator, token);
  }
  const Millis now = clock_();
  if (data.seq == 0) {  // a keep-alive: to the other player, live only
    for (Place* to : room->Members([&](const Place& p) { return p.role != Member::kSpectator; })) {
      if (to->peer == peer || now - to->heardAt < kKeepAliveGapMs) continue;
      to->heardAt = now;
      Send(to->peer, Data{0, 0, from, data.payload});
    }
    return;
  }
  if (data.seq <= place->held) return;  // sent again after a Resume: the log has it
  if (data.seq != place->held + 1) return Refuse(peer, Refusal::kMalformed);
  const Limits& l = shared_.limits;
  if (room->log.size() >= l.logEntries || room->logBytes + data.payload.size() > l.logBytes)
    return CloseRoom(*room, Refusal::kRoomTooLarge, "log full");
  // The relay-wide bound: many rooms filled on purpose must not take all the machine's memory.
  const size_t cost = data.payload.size() + Room::kEntryCost;
  if (shared_.stats.stored.fetch_add(cost) + cost > l.totalLogBytes) {
    shared_.stats.stored -= cost;
    return CloseRoom(*room, Refusal::kRoomTooLarge, "the relay's logs full");
  }
  room->log.push_back(LogEntry{from, data.seq, data.payload});
  room->logBytes += data.payload.size();
  room->lastStored = now;
  ++place->held;
  const Data out{data.seq, room->log.size(), from, data.payload};
  for (Place* to : room->Members([&](const Place& p) { return Room::Receives(p.role, from); })) {
    to->heardAt = now;
    Send(to->peer, out);
  }
}

void ShardCore::OnLeave(PeerId peer, Connection& c) {
  Room* room = RoomOf(c);
  Place* place = room ? room->PlaceOf(peer) : nullptr;
  if (!place) return CloseQuietly(peer);
  const Member role = place->role;
  const uint64_t token = place->token;
  CloseQuietly(peer);
  Gone(*room, role, token);
}

void ShardCore::OnDismiss(PeerId peer, Connection& c) {
  Room* room = RoomOf(c);
  Place* place = room ? room->PlaceOf(peer) : nullptr;
  if (!place || place->role != Member::kHost) return Refuse(peer, Refusal::kMalformed);
  if (!room->guest) return;
  if (const PeerId guest = room->guest->peer) {
    connections_.at(guest).room.reset();  // refused as a stranger: no "away" for it
    Refuse(guest, Refusal::kClosed);
  }
  room->guest.reset();
  Tell(*room, Presence{Member::kGuest, Presence::State::kGone, 0}, peer);
}

void ShardCore::Gone(Room& room, Member role, uint64_t token) {
  if (role == Member::kHost) {
    Tell(room, Presence{Member::kHost, Presence::State::kGone, 0});
    return CloseRoom(room, Refusal::kClosed, "host gone");
  }
  Place* place = role == Member::kGuest && room.guest ? &*room.guest : nullptr;
  for (Place& s : room.spectators)
    if (role == Member::kSpectator && s.token == token) place = &s;
  if (!place || place->token != token) return;
  if (place->peer != 0) CloseQuietly(place->peer);
  if (role == Member::kGuest) {
    room.guest.reset();
  } else {
    room.spectators.erase(room.spectators.begin() + (place - room.spectators.data()));
  }
  Tell(room, Presence{role, Presence::State::kGone, 0});
}

void ShardCore::CloseRoom(Room& room, Refusal why, const std::string& reason) {
  for (Place* member : room.Members([](const Place&) { return true; })) {
    connections_.at(member->peer).room.reset();
    Refuse(member->peer, why);
  }
  const RoomCode code = room.code;
  shared_.stats.stored -= room.logBytes + room.log.size() * Room::kEntryCost;
  shared_.directory.Release(code);
  shared_.addresses.ReleaseRoom(room.hostAddress);
  ++shared_.stats.roomsClosed;
  shared_.log("room " + code.Display() + " closed: " + reason);
  rooms_.erase(code);
}

void ShardCore::Tell(Room& room, const Presence& presence, PeerId except) {
  Presence p = presence;
  p.spectators = room.Spectators();
  for (Place* to : room.Members([&](const Place& m) { return m.peer != except; }))
    Send(to->peer, p);
}

void ShardCore::SendLog(Room& room, PeerId peer, Member to, uint64_t after) {
  for (uint64_t i = after; i < room.log.size(); ++i) {
    const LogEntry& e = room.log[i];
    if (Room::Receives(to, e.from)) Send(peer, Data{e.seq, i + 1, e.from, e.payload});
  }
}

}  // namespace relay
