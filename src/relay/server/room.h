// One room on a shard: its members' places and its log. A place outlives its member's
// connection (`peer` 0 while the member is away) so that the member can resume within the
// rejoin window. The log holds every stored Data frame in arrival order; entry i (from 1) is
// log[i - 1]. Plain data: ShardCore decides what happens to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "relay/protocol/frames.h"
#include "relay/server/clock.h"

namespace relay {

using PeerId = uint64_t;  // a connection on a shard, never 0

struct Place {
  Member role = Member::kGuest;
  uint64_t token = 0;
  PeerId peer = 0;       // 0: away
  Millis awaySince = 0;  // when `peer` became 0
  uint64_t held = 0;     // how many of this member's stored frames the log holds
  Millis heardAt = 0;    // when this member was last sent the other player's Data
};

struct LogEntry {
  Member from = Member::kHost;
  uint64_t seq = 0;
  std::vector<uint8_t> payload;
};

struct Room {
  RoomCode code;
  std::string hostAddress;  // charged with the room in AddressLimits
  Millis lastStored = 0;    // when the log last grew (or the room opened)
  Place host;
  std::optional<Place> guest;
  std::vector<Place> spectators;
  std::vector<LogEntry> log;
  size_t logBytes = 0;  // the payloads'
  // What one entry costs beyond its payload, as the relay-wide limit counts it.
  static constexpr size_t kEntryCost = 64;

  Place* PlaceOf(PeerId peer);
  uint8_t Spectators() const { return static_cast<uint8_t>(spectators.size()); }
  // Whether `to` is sent what `from` stores: the other player, and every spectator.
  static bool Receives(Member to, Member from) {
    return to == Member::kSpectator || (to != from && from != Member::kSpectator);
  }
  // Every connected member for whom `keep` holds.
  template <typename Keep>
  std::vector<Place*> Members(Keep keep);
};

template <typename Keep>
std::vector<Place*> Room::Members(Keep keep) {
  std::vector<Place*> out;
  auto add = [&](Place& p) {
    if (p.peer != 0 && keep(p)) out.push_back(&p);
  };
  add(host);
  if (guest) add(*guest);
  for (Place& s : spectators) add(s);
  return out;
}

}  // namespace relay
