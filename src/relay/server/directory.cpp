/*
 * Hands out unique room codes and keeps, under one mutex, the map from code to shard and the room
 * count of each shard. Claim and Release change both together, which LeastLoaded relies on.
 */
#include "relay/server/directory.h"

#include "relay/server/random.h"

namespace relay {

RoomCode Directory::Claim(int shard) {
  std::lock_guard lock(mutex_);
  for (;;) {
    std::array<uint32_t, kCodeLength> indices{};
    uint64_t bits = 0;
    // 32 random bits per character: 2^32 is no multiple of 31, but the bias stays below 1e-8.
    for (size_t i = 0; i < kCodeLength; ++i) {
      // One 64-bit draw serves two characters: the low half for index 0, the high half, shifted
      // down, for index 1.
      if (i % 2 == 0) bits = Random64();
      indices[i] = static_cast<uint32_t>(bits) % static_cast<uint32_t>(kCodeAlphabet.size());
      bits >>= 32;
    }
    RoomCode code = RoomCode::FromIndices(indices);
    // emplace fails if the code is in use; the loop then draws another.
    if (shardOf_.emplace(code, shard).second) {
      ++rooms_[static_cast<size_t>(shard)];
      return code;
    }
  }
}

void Directory::Release(const RoomCode& code) {
  std::lock_guard lock(mutex_);
  auto it = shardOf_.find(code);
  if (it == shardOf_.end()) return;
  --rooms_[static_cast<size_t>(it->second)];
  shardOf_.erase(it);
}

std::optional<int> Directory::Find(const RoomCode& code) const {
  std::lock_guard lock(mutex_);
  auto it = shardOf_.find(code);
  if (it == shardOf_.end()) return std::nullopt;
  return it->second;
}

int Directory::LeastLoaded() const {
  std::lock_guard lock(mutex_);
  size_t best = 0;
  for (size_t i = 1; i < rooms_.size(); ++i)
    if (rooms_[i] < rooms_[best]) best = i;
  return static_cast<int>(best);
}

size_t Directory::Rooms() const {
  std::lock_guard lock(mutex_);
  return shardOf_.size();
}

}  // namespace relay
