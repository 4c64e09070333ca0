// Conversions from double to the game's 32-bit integers.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Truncates toward zero like a C cast, but saturates at the int32 range instead of overflowing
// (a very long charge can fling a shell arbitrarily far); NaN gives 0.
inline int32_t TruncSat(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
