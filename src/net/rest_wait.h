// How a network layer waits on its window and its network together. On a host that a wake-up
// reaches (the real window: IHost::CanWake), the transport wakes the window's wait as a packet
// comes, so the layer takes the network without waiting and then sleeps on the window until
// the session's next timer: a key is seen at once and a match at rest sleeps. On a host that
// cannot be woken (the test host, whose waits take no time), the layer waits on the network a
// little and looks at the window without waiting, in turns, as it always did.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "framework/host.h"

namespace net {

inline constexpr uint32_t kPollMs = 2;  // the longest a key waits to be seen, where nothing wakes
// The longest sleep on the window: a timer nobody told of is late by no more.
inline constexpr uint32_t kLongestRestMs = 10000;

// How long to wait on the network before a look at the window.
inline uint32_t NetworkWaitMs(const IHost& host) {
  return host.CanWake() ? 0 : kPollMs;
}

// How long the look at the window may wait, for a session whose Pump is due in `dueMs`.
inline uint32_t WindowWaitMs(const IHost& host, uint32_t dueMs) {
  return host.CanWake() ? std::min(dueMs, kLongestRestMs) : 0;
}

// A caller's time-out (IHost::kWaitForever for none) over the turns of such a wait. It runs on
// the clock the waits take their time on: the host's where they sleep on the window, the
// steady clock where they wait on the network.
class RestTimer {
 public:
  RestTimer(const IHost& host, uint32_t timeoutMs);
  // WindowWaitMs, and no longer than what is left of the time-out.
  uint32_t WindowMs(uint32_t dueMs) const;
  bool Expired() const;

 private:
  uint64_t SpentMs() const;

  const IHost& host_;
  uint32_t timeoutMs_;
  uint64_t hostStart_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace net
