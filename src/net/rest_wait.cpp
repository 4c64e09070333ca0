/*
 * Keeps a caller's time-out across repeated waits and cuts each window wait to what is left of it,
 * on the clock that SpentMs picks.
 */
#include "net/rest_wait.h"

namespace net {

RestTimer::RestTimer(const IHost& host, uint32_t timeoutMs)
    : host_(host),
      timeoutMs_(timeoutMs),
      hostStart_(host.NowMs()),
      start_(std::chrono::steady_clock::now()) {}

uint64_t RestTimer::SpentMs() const {
  if (host_.CanWake()) return host_.NowMs() - hostStart_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

uint32_t RestTimer::WindowMs(uint32_t dueMs) const {
  const uint32_t rest = WindowWaitMs(host_, dueMs);
  if (timeoutMs_ == IHost::kWaitForever) return rest;
  const uint64_t spent = SpentMs();
  // Tested before the unsigned subtraction, which would otherwise wrap to a huge wait; with a
  // time-out of 50 and 30 spent, a rest of 100 becomes 20.
  return spent >= timeoutMs_ ? 0
                             : static_cast<uint32_t>(std::min<uint64_t>(timeoutMs_ - spent, rest));
}

bool RestTimer::Expired() const {
  return timeoutMs_ != IHost::kWaitForever && SpentMs() >= timeoutMs_;
}

}  // namespace net
