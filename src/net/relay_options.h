// How a transport through a relay reaches its room, and why it could not. The ENet relay
// transport (net/enet) and the one over a frame link both take these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/seat_record.h"
#include "relay/protocol/frames.h"
#include "relay/protocol/room_code.h"

namespace net {

struct RelayOptions {
  std::string address;  // the relay's host name or IPv4 address
  uint16_t port = relay::kDefaultPort;
  relay::Member as = relay::Member::kHost;  // kHost opens a room; the others join `code`
  relay::RoomCode code;
  std::vector<uint8_t> heartbeat;  // the game's keep-alive packet: forwarded live, never kept
  uint32_t connectMs = 5000;       // one try: to connect, and then for the relay's answer
  uint32_t rejoinMs = 60000;       // a broken link is tried again for this long
  // Nothing acknowledged for this long, and the link counts as broken: longer than a slow lossy
  // link stays silent, short enough that a restarted relay is told within 15 s.
  uint32_t linkTimeoutMs = 8000;
  uint32_t retryMs = 1000;   // the least time between the starts of two tries
  std::optional<Seat> seat;  // a place held before: taken back instead of a new one
  std::string seatPath;      // where the place is kept while it is held; empty: nowhere
  uint32_t seatRefreshMs = 5000;
};

// Why a room could not be opened or joined.
struct RelayFailure {
  std::optional<relay::Refused> refused;  // the relay's answer, if it gave one
  std::string detail;                     // English, for the terminal
};

}  // namespace net
