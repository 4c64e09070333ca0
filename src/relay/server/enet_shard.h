// One shard on the network: an ENet host on its own UDP port, serviced by its own thread, which
// hands connections, packets and disconnections to the shard's ShardCore and carries out what
// the core sends and closes. Every ENet call happens on that thread (ENet is not thread-safe);
// the shards share only what Shared guards.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "relay/server/shared.h"

namespace relay {

class EnetShard {
 public:
  EnetShard(Shared& shared, int index);
  ~EnetShard();  // stops the thread and closes the port
  EnetShard(const EnetShard&) = delete;
  EnetShard& operator=(const EnetShard&) = delete;

  // Opens the UDP port: `bind` empty for every address, `port` 0 for any free one. On failure
  // `error` says why, in English.
  bool Bind(const std::string& bind, uint16_t port, std::string& error);
  uint16_t Port() const { return port_; }
  void Start();
  void Stop();  // returns once the thread has ended

 private:
  struct Impl;
  void Run();

  Shared& shared_;
  uint16_t port_ = 0;
  std::unique_ptr<Impl> impl_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace relay
