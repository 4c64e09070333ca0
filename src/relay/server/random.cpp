/*
 * Joins two 32-bit draws from a per-thread entropy device into each number.
 */
#include "relay/server/random.h"

#include <random>

namespace relay {

uint64_t Random64() {
  thread_local std::random_device device;
  return (uint64_t{device()} << 32) ^ uint64_t { device() };
}

}  // namespace relay
