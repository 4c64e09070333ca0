// What one relay allows a room, an address and a connection. Every field has a command-line
// option (relay/server/server_options.h); the defaults suit a turn-based match, where a player
// sends a few packets a second and a whole match logs well under a megabyte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace relay {

struct Limits {
  uint32_t roomsPerAddress = 16;           // rooms one address may hold open at once
  uint32_t triesBurst = 10;                // wrong codes (or tokens) an address may send at once,
  uint32_t trySeconds = 6;                 // then one more every this many seconds
  uint32_t packetsPerSecond = 100;         // sustained per connection,
  uint32_t packetBurst = 1000;             // with this many at once (a lossy link holds a
                                           // player's packets back, then lets them go at once)
  size_t logBytes = size_t{1} << 20;       // a room's log: payload bytes
  size_t logEntries = 65536;               // and entries
  size_t totalLogBytes = size_t{1} << 30;  // all rooms' logs together, bookkeeping included
  uint32_t idleSeconds = 600;              // a room with no stored frame for this long closes
  uint32_t rejoinSeconds = 60;      // a member's place is kept this long after its link drops
  uint32_t peersPerShard = 4000;    // connections one shard holds (ENet's own cap is 4,095)
  uint32_t greetSeconds = 10;       // a connection that asks for nothing is dropped after this
  uint32_t socketsPerAddress = 64;  // WebSocket connections one address may hold at once
  uint32_t handshakeSeconds = 5;    // a WebSocket connection's upgrade must be done by then
};

}  // namespace relay
