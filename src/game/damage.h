// What a hit on a tank costs it, in multiples of the shooter's damage factor.
#pragma once

inline constexpr int kDamagePerFactor = 3;        // a cannon or laser hit
inline constexpr int kStrikeDamagePerFactor = 4;  // an alien strike
