// How a player's match through a relay starts, on the desktop and in the page alike: the
// request that opens or joins the room, and the connector the network host runs once the
// window is up, which opens the room and starts the session on it. Only the way to the relay
// differs (ENet on the desktop, a WebSocket in the page): the caller's opener.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/lockstep_session.h"
#include "net/network_host.h"
#include "net/relay_options.h"
#include "net/relay_room_transport.h"
#include "relay/protocol/frames.h"
#include "relay/protocol/room_code.h"

namespace net {

// The room to open (kHost) or join by `code`, with the game's keep-alive.
RelayOptions RelayRequest(const std::string& address, uint16_t port, relay::Member as,
                          const std::optional<relay::RoomCode>& code);

// Opens or joins the room: the transport, or null with `why` set to the player's text.
using RoomOpener = std::function<std::unique_ptr<RelayRoomTransport>(std::string& why)>;

// A connector for NetworkHost: opens the room with `open` and starts `role`'s session on it,
// a place taken back included. Both are kept in `room` and `session`, which must outlive it.
Connector RelayConnector(RoomOpener open, Role role, std::unique_ptr<RelayRoomTransport>& room,
                         std::unique_ptr<LockstepSession>& session);

}  // namespace net
