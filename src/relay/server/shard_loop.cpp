#include "relay/server/shard_loop.h"

#include <poll.h>
#include <sched.h>

#include <algorithm>
#include <chrono>

#include "relay/server/clock.h"
#include "relay/server/enet_shard.h"

namespace relay {
namespace {

// How long a quiet shard waits for ENet's resends and pings, and the loop for a datagram.
constexpr Millis kTimerMs = 10;
// Every service call walks all of a host's peers, whether one datagram came or 256: a loop
// that found work lets more gather before it looks again, for at most this much latency.
constexpr auto kGatherTime = std::chrono::microseconds(1000);

}  // namespace

void ShardLoop::Start() {
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void ShardLoop::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void ShardLoop::Run() {
  std::vector<pollfd> fds;
  // Each shard's UDP socket, then its inbox of WebSocket members.
  for (EnetShard* shard : shards_) {
    fds.push_back(pollfd{shard->Socket(), POLLIN, 0});
    fds.push_back(pollfd{shard->Inbox().WakeFd(), POLLIN, 0});
  }
  std::vector<Millis> served(shards_.size(), SteadyMillis());
  while (!stop_) {
    const int ready = poll(fds.data(), fds.size(), static_cast<int>(kTimerMs));
    const auto began = std::chrono::steady_clock::now();
    const Millis now = SteadyMillis();
    for (size_t i = 0; i < shards_.size(); ++i) {
      shards_[i]->Tick(now);
      const short events = fds[2 * i].revents | fds[2 * i + 1].revents;
      const bool came = ready > 0 && (events & (POLLIN | POLLERR)) != 0;
      if (!came && now - served[i] < kTimerMs) continue;
      shards_[i]->Serve();
      served[i] = now;
    }
    if (ready > 0) std::this_thread::sleep_until(began + kGatherTime);
  }
}

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(CPU_COUNT(&set), 1);
}

}  // namespace relay
