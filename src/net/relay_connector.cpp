/*
 * Prepares a room request and a deferred connector that turns an opened room into a session.
 */
#include "net/relay_connector.h"

#include <utility>

#include "net/codec.h"
#include "net/match_rules.h"

namespace net {

RelayOptions RelayRequest(const std::string& address, uint16_t port, relay::Member as,
                          const std::optional<relay::RoomCode>& code) {
  RelayOptions request;
  request.address = address;
  request.port = port;
  request.as = as;
  // Without a code, the request keeps its default one.
  if (code) request.code = *code;
  request.heartbeat = Encode(Heartbeat{});
  return request;
}

Connector RelayConnector(RoomOpener open, Role role, std::unique_ptr<RelayRoomTransport>& room,
                         std::unique_ptr<LockstepSession>& session) {
  return [open = std::move(open), &room, &session,
          rules = SessionRules(role, true)](std::string& why) -> LockstepSession* {
    room = open(why);
    if (!room) return nullptr;
    // Held and Self can be asked only once the room is open, so they go into a copy, leaving the
    // captured rules unchanged.
    LockstepSession::Options taken = rules;
    taken.ownFrames = room->Held();
    taken.self = room->Self();
    session = std::make_unique<LockstepSession>(*room, taken);
    return session.get();
  };
}

}  // namespace net
