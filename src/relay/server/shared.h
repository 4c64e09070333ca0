// What the shards of one relay process share: the limits, the ports, the process's instance,
// the directory of rooms, the per-address limits, the counters and the log line sink. The
// directory, the address limits and the counters are thread-safe; the rest does not change
// once the shards run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "relay/server/address_limits.h"
#include "relay/server/directory.h"
#include "relay/server/limits.h"
#include "relay/server/stats.h"

namespace relay {

// Takes one line without its newline; may be called from any shard's thread.
using LogSink = std::function<void(const std::string&)>;

struct Shared {
  Shared(const Limits& limits, int shards, uint64_t instance, LogSink log)
      : limits(limits),
        instance(instance),
        log(std::move(log)),
        ports(static_cast<size_t>(shards), 0),
        directory(shards),
        addresses(limits) {}

  const Limits limits;
  const uint64_t instance;
  const LogSink log;
  std::vector<uint16_t> ports;  // shard i's UDP port, set before the shards run
  Directory directory;
  AddressLimits addresses;
  Stats stats;
};

}  // namespace relay
