// The relay's WebSocket port, for players in a browser: one TCP listener on the ENet shards'
// address, and every connection's socket on one thread of its own (Boost.Asio). A connection
// counts as a member once upgraded: it joins shard 0's core, as ENet clients come to shard 0's
// port first, and each of its binary messages goes to its shard's StreamInbox as one frame.
// A Redirect moves it to the room's shard with its request, since a page knows one port only;
// a closed connection is a lost link. An address may hold Limits::socketsPerAddress
// connections; past that, or past the relay's peers, a connection is answered 429 or 503.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "relay/server/shared.h"
#include "relay/server/stream_inbox.h"
#include "relay/server/stream_links.h"

namespace relay {

class WsPort : public StreamLinks {
 public:
  WsPort(Shared& shared, std::vector<StreamInbox*> inboxes);  // shard i's inbox at i
  ~WsPort() override;                                         // stops the thread
  WsPort(const WsPort&) = delete;
  WsPort& operator=(const WsPort&) = delete;

  // `bind` empty for every IPv4 address, `port` 0 for any free one. `error` in English.
  bool Bind(const std::string& bind, uint16_t port, std::string& error);
  uint16_t Port() const { return port_; }
  void Start();  // after Bind, once the shards run

  void Send(PeerId peer, std::vector<uint8_t> frame) override;
  void Redirect(PeerId peer, uint16_t shardPort) override;
  void Close(PeerId peer) override;

 private:
  struct Impl;

  uint16_t port_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace relay
