// The relay's counters, bumped by every shard's thread without a lock and read by the summary
// line once a minute. Refusals are counted by kind (relay::Refusal's values index `refused`).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "relay/protocol/frames.h"

namespace relay {

struct Stats {
  std::atomic<uint64_t> packets{0};  // frames received
  std::atomic<uint64_t> roomsOpened{0};
  std::atomic<uint64_t> roomsClosed{0};
  std::atomic<int64_t> peers{0};    // connections now
  std::atomic<uint64_t> stored{0};  // bytes all rooms' logs hold, as totalLogBytes counts
  std::array<std::atomic<uint64_t>, 16> refused{};

  void Refused(Refusal why) { refused[static_cast<size_t>(why) & 15].fetch_add(1); }
  uint64_t RefusedOf(Refusal why) const { return refused[static_cast<size_t>(why) & 15].load(); }
};

// "rooms 3 (opened 5, closed 2), peers 7, stored 12 KiB, packets 1234, refused: no-room 4".
std::string SummaryLine(const Stats& stats, size_t rooms);
const char* RefusalName(Refusal why);

}  // namespace relay
