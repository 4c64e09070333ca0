// Which shard holds which room, for all the shards of one relay process: a Join or Resume that
// reaches the wrong shard is redirected by it, and a new room goes to the shard with the
// fewest. Thread-safe (one mutex); codes are random and never given twice at the same time.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "relay/protocol/room_code.h"

namespace relay {

class Directory {
 public:
  explicit Directory(int shards) : rooms_(static_cast<size_t>(shards), 0) {}

  RoomCode Claim(int shard);  // a fresh random code, now held by `shard`
  void Release(const RoomCode& code);
  std::optional<int> Find(const RoomCode& code) const;
  int LeastLoaded() const;  // the shard with the fewest rooms, the lowest index on a tie
  size_t Rooms() const;

 private:
  mutable std::mutex mutex_;
  std::map<RoomCode, int> shardOf_;
  std::vector<size_t> rooms_;  // per shard
};

}  // namespace relay
