/*
 * Start shortens each deadline by lateness carried over, and Ended measures new lateness against
 * that deadline, so the two calls must alternate.
 */
#include "framework/sdl/pause_clock.h"

#include <algorithm>

int64_t PauseClock::Start(int64_t now, uint32_t ms) {
  if (!ended_ || now - *ended_ > kGapNs) debt_ = 0;
  const int64_t length = static_cast<int64_t>(ms) * 1'000'000;
  const int64_t paid = std::min(debt_, length / 2);
  debt_ -= paid;
  deadline_ = now + length - paid;
  return deadline_;
}

void PauseClock::Ended(int64_t now) {
  ended_ = now;
  debt_ = std::clamp(debt_ + now - deadline_, int64_t{0}, kMaxDebtNs);
}
