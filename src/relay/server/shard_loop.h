// One thread serving several shards: it waits on all their sockets at once, serves the shards
// whose datagrams (or WebSocket members' frames) came, and every few milliseconds the others too,
// for ENet's timers. A relay runs one loop a core rather than one thread a shard, so that its
// threads never queue for the same core while their sockets fill.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace relay {

class EnetShard;

class ShardLoop {
 public:
  explicit ShardLoop(std::vector<EnetShard*> shards) : shards_(std::move(shards)) {}
  ~ShardLoop() { Stop(); }
  ShardLoop(const ShardLoop&) = delete;
  ShardLoop& operator=(const ShardLoop&) = delete;

  void Start();
  void Stop();  // returns once the thread has ended

 private:
  void Run();

  const std::vector<EnetShard*> shards_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The cores this process may run on (its affinity, not the machine's count), at least 1.
int UsableCores();

}  // namespace relay
