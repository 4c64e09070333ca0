// Random 64-bit numbers for room codes, tokens and the relay's instance, from the system's
// entropy (std::random_device reads getrandom on Linux): a guesser learns nothing from the
// codes it has seen.
#pragma once

#include <cstdint>

namespace relay {

uint64_t Random64();

}  // namespace relay
