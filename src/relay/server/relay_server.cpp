/*
 * Brings the relay up in stages: the constructor settles the limits and shard count, and Start
 * binds the UDP ports, then the TCP one, before it starts any thread. The shards all work on one
 * Shared, whose ports are filled in as each is bound. Stop takes things down from the threads to
 * the shards, and the destructor runs it too, so calling it first is optional.
 */
#include "relay/server/relay_server.h"

#include <algorithm>
#include <thread>

#include "relay/server/enet_shard.h"
#include "relay/server/random.h"
#include "relay/server/shard_loop.h"
#include "relay/server/ws_port.h"

namespace relay {
namespace {

Limits ShardLimits(const ServerOptions& options) {
  Limits limits = options.limits;
  const uint32_t shards = static_cast<uint32_t>(std::max(options.shards, 1));
  // Rounds up, so the total may pass maxPeers slightly: 10 peers over 4 shards gives (10 + 3) / 4
  // = 3 each, 12 in all.
  if (options.maxPeers > 0)
    limits.peersPerShard = std::min(limits.peersPerShard, (options.maxPeers + shards - 1) / shards);
  return limits;
}

}  // namespace

// The lower bound matters too: hardware_concurrency returns 0 when it cannot tell.
int DefaultShards() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

RelayServer::RelayServer(const ServerOptions& options, LogSink log)
    : options_(options),
      shared_(std::make_unique<Shared>(ShardLimits(options),
                                       std::clamp(options.shards, 1, kMaxShards), Random64(),
                                       std::move(log))) {}

RelayServer::~RelayServer() {
  Stop();
}

bool RelayServer::Start(std::string& error) {
  const int count = static_cast<int>(shared_->ports.size());
  // Port 65530 with 8 shards would end at 65537, so nothing is bound.
  if (options_.port != 0 && options_.port + count - 1 > 65535) {
    error = "ports " + std::to_string(options_.port) + " to " +
            std::to_string(options_.port + count - 1) + " do not fit below 65536";
    return false;
  }
  for (int i = 0; i < count; ++i) {
    auto shard = std::make_unique<EnetShard>(*shared_, i);
    const uint16_t port = options_.port == 0 ? 0 : static_cast<uint16_t>(options_.port + i);
    if (!shard->Bind(options_.bind, port, error)) {
      shards_.clear();
      return false;
    }
    shared_->ports[static_cast<size_t>(i)] = shard->Port();
    shards_.push_back(std::move(shard));
  }
  if (options_.wsPort != 0) {
    std::vector<StreamInbox*> inboxes;
    for (auto& shard : shards_) inboxes.push_back(&shard->Inbox());
    ws_ = std::make_unique<WsPort>(*shared_, std::move(inboxes));
    const uint16_t port =
        options_.wsPort == kAnyFreePort ? 0 : static_cast<uint16_t>(options_.wsPort);
    // Kept apart so that a tolerated failure leaves the caller's error untouched.
    std::string wsError;
    if (!ws_->Bind(options_.bind, port, wsError)) {
      ws_.reset();
      if (!options_.wsOptional) {
        error = wsError;
        shards_.clear();
        return false;
      }
      shared_->log("no WebSocket port: " + wsError);
    }
    // Null if the optional port failed. Set before the loops start, since their threads use it.
    for (auto& shard : shards_) shard->SetStreamLinks(ws_.get());
  }
  const int wanted = options_.threads > 0 ? options_.threads : UsableCores();
  const size_t threads = std::min(shards_.size(), static_cast<size_t>(wanted));
  std::vector<std::vector<EnetShard*>> served(threads);
  // Deals the shards round: with 5 shards and 2 threads, one serves 0, 2 and 4, the other 1 and 3.
  for (size_t i = 0; i < shards_.size(); ++i) served[i % threads].push_back(shards_[i].get());
  for (auto& shards : served) loops_.push_back(std::make_unique<ShardLoop>(std::move(shards)));
  for (auto& loop : loops_) loop->Start();
  if (ws_) ws_->Start();
  return true;
}

// Loops and port hold plain pointers into the shards, so the shards go last.
void RelayServer::Stop() {
  loops_.clear();  // each stops its thread first
  ws_.reset();     // then the port's, which hands the shards what its members send
  shards_.clear();
}

uint16_t RelayServer::WebSocketPort() const {
  return ws_ ? ws_->Port() : 0;
}

std::string RelayServer::Summary() const {
  return SummaryLine(shared_->stats, shared_->directory.Rooms());
}

}  // namespace relay
