// What one address (an IP, whatever its ports) may do across all shards: how many rooms it
// holds, and how many wrong room codes or tokens it may still try. Shared by the shards'
// threads under one mutex. Its memory stays bounded: buckets back at full are forgotten.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "relay/server/limits.h"
#include "relay/server/token_bucket.h"

namespace relay {

class AddressLimits {
 public:
  explicit AddressLimits(const Limits& limits) : limits_(limits) {}

  bool TakeRoom(const std::string& address);  // false when the address holds its maximum
  void ReleaseRoom(const std::string& address);

  // Whether the address may look a code up now; when not, `retryAfterS` says when.
  bool MayTry(const std::string& address, Millis now, uint32_t& retryAfterS);
  void WrongTry(const std::string& address, Millis now);  // a code or token that was wrong

 private:
  void Forget(Millis now);

  const Limits limits_;
  std::mutex mutex_;
  std::map<std::string, uint32_t> rooms_;
  std::map<std::string, TokenBucket> tries_;
  uint32_t sinceForget_ = 0;
};

}  // namespace relay
