// A whole relay: K shards on UDP ports base..base+K-1 (or K free ports), sharing one directory
// of rooms and the per-address limits, served by one thread a usable core (at most K), and a
// WebSocket port on a thread of its own, whose members join those shards' rooms. Start
// binds every port and starts the threads; Stop ends them. The load generator and the tests run it
// in-process on loopback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "relay/server/limits.h"
#include "relay/server/shared.h"

namespace relay {

inline constexpr int kMaxShards = 64;
inline constexpr int kAnyFreePort = -1;  // ServerOptions::wsPort: whichever TCP port is free

struct ServerOptions {
  std::string bind;              // empty: every address
  uint16_t port = kDefaultPort;  // shard 0's; 0: any free ports, one per shard
  int wsPort = 0;           // TCP, for browsers; 0: none (the program's default is kDefaultWsPort)
  bool wsOptional = false;  // a WebSocket port that cannot be opened is logged, not an error
  int shards = 1;
  int threads = 0;        // 0: one a usable core; never more than the shards
  uint32_t maxPeers = 0;  // in all; 0: 4,000 per shard
  Limits limits;
};

// The number of cores, at most 8.
int DefaultShards();

class EnetShard;
class ShardLoop;
class WsPort;

class RelayServer {
 public:
  RelayServer(const ServerOptions& options, LogSink log);
  ~RelayServer();

  bool Start(std::string& error);  // error: English, e.g. a port already taken
  void Stop();

  const std::vector<uint16_t>& Ports() const { return shared_->ports; }  // after Start
  uint16_t WebSocketPort() const;                                        // after Start; 0: none
  uint64_t Instance() const { return shared_->instance; }
  const Stats& Counters() const { return shared_->stats; }
  std::string Summary() const;  // the once-a-minute line

 private:
  ServerOptions options_;
  std::unique_ptr<Shared> shared_;
  std::vector<std::unique_ptr<EnetShard>> shards_;
  std::vector<std::unique_ptr<ShardLoop>> loops_;
  std::unique_ptr<WsPort> ws_;
};

}  // namespace relay
