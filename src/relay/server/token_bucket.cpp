/*
 * Refills the level from the time passed whenever it is asked, so a bucket needs no timer.
 */
#include "relay/server/token_bucket.h"

#include <algorithm>

namespace relay {

TokenBucket::TokenBucket(uint32_t burst, Millis periodMs, Millis now)
    : capacity_(int64_t{burst} * std::max<Millis>(periodMs, 1)),
      level_(capacity_),
      periodMs_(std::max<Millis>(periodMs, 1)),
      last_(now) {}

void TokenBucket::Refill(Millis now) {
  if (now > last_) level_ = std::min(capacity_, level_ + (now - last_));
  // Never moves back, so an earlier `now` adds nothing and no span is credited twice.
  last_ = std::max(last_, now);
}

bool TokenBucket::Take(Millis now) {
  Refill(now);
  // With burst 3 and period 100 the level starts at 300; three takes empty it, and 50 ms later 50
  // < 100 still refuses.
  if (level_ < periodMs_) return false;
  level_ -= periodMs_;
  return true;
}

bool TokenBucket::Empty(Millis now) {
  Refill(now);
  return level_ < periodMs_;
}

bool TokenBucket::Full(Millis now) {
  Refill(now);
  return level_ == capacity_;
}

uint32_t TokenBucket::RetryAfterSeconds(Millis now) {
  Refill(now);
  const int64_t missing = std::max<int64_t>(periodMs_ - level_, 0);
  // Rounds up: 1001 ms missing gives 2 s.
  return static_cast<uint32_t>(std::max<int64_t>((missing + 999) / 1000, 1));
}

}  // namespace relay
