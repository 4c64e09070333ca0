/*
 * Counts rooms and wrong tries for each address under one mutex. MayTry only looks at the
 * address's bucket; WrongTry is what spends from it, so asking costs nothing.
 */
#include "relay/server/address_limits.h"

namespace relay {

bool AddressLimits::TakeRoom(const std::string& address) {
  std::lock_guard lock(mutex_);
  uint32_t& held = rooms_[address];
  if (held >= limits_.roomsPerAddress) return false;
  ++held;
  return true;
}

void AddressLimits::ReleaseRoom(const std::string& address) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(address);
  if (it == rooms_.end()) return;
  // Dropped at zero, so the map does not keep addresses whose rooms are gone.
  if (--it->second == 0) rooms_.erase(it);
}

bool AddressLimits::MayTry(const std::string& address, Millis now, uint32_t& retryAfterS) {
  std::lock_guard lock(mutex_);
  auto it = tries_.find(address);
  if (it == tries_.end() || !it->second.Empty(now)) return true;
  retryAfterS = it->second.RetryAfterSeconds(now);
  return false;
}

void AddressLimits::WrongTry(const std::string& address, Millis now) {
  std::lock_guard lock(mutex_);
  auto it = tries_.find(address);
  if (it == tries_.end())
    it = tries_.emplace(address, TokenBucket(limits_.triesBurst, limits_.trySeconds * 1000, now))
             .first;
  it->second.Take(now);
  // Forget walks the whole map, so it runs once in 4096 wrong tries; it takes no lock itself, as
  // the mutex is already held.
  if (++sinceForget_ >= 4096) Forget(now);
}

void AddressLimits::Forget(Millis now) {
  sinceForget_ = 0;
  for (auto it = tries_.begin(); it != tries_.end();)
    it = it->second.Full(now) ? tries_.erase(it) : std::next(it);
}

}  // namespace relay
