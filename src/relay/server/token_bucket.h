// A token bucket: up to `burst` events at once, then one more every `periodMs`. Used for the
// wrong codes an address may try and the packets a connection may send. Not thread-safe.
#pragma once

#include <cstdint>

#include "relay/server/clock.h"

namespace relay {

class TokenBucket {
 public:
  TokenBucket(uint32_t burst, Millis periodMs, Millis now);

  bool Take(Millis now);                   // false (and nothing taken) when empty
  bool Empty(Millis now);                  // no token left right now
  bool Full(Millis now);                   // as good as never used
  uint32_t RetryAfterSeconds(Millis now);  // until the next token, rounded up, at least 1

 private:
  void Refill(Millis now);

  // Tokens are counted in milliseconds of refill: one token is `periodMs_` of them, so the
  // arithmetic stays exact.
  int64_t capacity_;
  int64_t level_;
  Millis periodMs_;
  Millis last_;
};

}  // namespace relay
