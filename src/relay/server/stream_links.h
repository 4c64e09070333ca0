// How a shard answers members that came by WebSocket: the port behind this interface owns
// their sockets on a thread of its own, so every call only queues what is to be done there and
// may come from any shard's thread. Their peer ids carry kStreamPeer, so a shard tells them
// from its ENet peers.
#pragma once

#include <cstdint>
#include <vector>

#include "relay/server/room.h"

namespace relay {

inline constexpr PeerId kStreamPeer = PeerId{1} << 63;

inline bool IsStreamPeer(PeerId peer) {
  return (peer & kStreamPeer) != 0;
}

class StreamLinks {
 public:
  virtual ~StreamLinks() = default;
  virtual void Send(PeerId peer, std::vector<uint8_t> frame) = 0;  // one binary message
  // The member's room lives on the shard at this UDP port: the port moves the connection there
  // and hands that shard the request again, for a browser cannot follow a Redirect.
  virtual void Redirect(PeerId peer, uint16_t shardPort) = 0;
  virtual void Close(PeerId peer) = 0;  // once what was sent has left
};

}  // namespace relay
