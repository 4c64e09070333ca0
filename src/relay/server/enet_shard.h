// One shard on the network: an ENet host on its own UDP port, which hands connections, packets
// and disconnections to the shard's ShardCore and carries out what the core sends and closes.
// It has no thread of its own: a ShardLoop serves it, with other shards, and every ENet call on
// one shard happens on that loop's thread (ENet is not thread-safe); the shards share only what
// Shared guards. Members that came by WebSocket reach the same core through the shard's
// StreamInbox, and the core's answers to them go out through StreamLinks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "relay/server/clock.h"
#include "relay/server/shared.h"
#include "relay/server/stream_inbox.h"

namespace relay {

class StreamLinks;

class EnetShard {
 public:
  EnetShard(Shared& shared, int index);
  ~EnetShard();  // closes the port
  EnetShard(const EnetShard&) = delete;
  EnetShard& operator=(const EnetShard&) = delete;

  // Opens the UDP port: `bind` empty for every address, `port` 0 for any free one. On failure
  // `error` says why, in English.
  bool Bind(const std::string& bind, uint16_t port, std::string& error);
  uint16_t Port() const { return port_; }
  int Socket() const;  // for poll()
  StreamInbox& Inbox() { return inbox_; }
  // Where answers to WebSocket members go; set before the shard is served, or never.
  void SetStreamLinks(StreamLinks* links) { links_ = links; }

  // Takes in whatever has arrived (the inbox's events first), hands it to the core, and sends what
  // it answered; also ENet's own timers (resends, pings, time-outs), so call it every few
  // milliseconds even when nothing came. Takes at most ENet's one batch of 256 datagrams, so that
  // other shards get their turn.
  void Serve();
  // The core's expiries and the bound on ENet's waits for lost packets, about five times a
  // second.
  void Tick(Millis now);

 private:
  struct Impl;

  Shared& shared_;
  uint16_t port_ = 0;
  Millis lastTick_ = 0;
  StreamInbox inbox_;
  StreamLinks* links_ = nullptr;
  std::unique_ptr<Impl> impl_;
};

}  // namespace relay
