// A plan as the keys a person would press for it, each with the pause before it: a moment of
// thought, the drive and the barrel in visible steps, then the attack (the space bar held at a
// steady pace and let go, the laser's key, or the aiming mode, the crosshair and the strike).
#pragma once

#include <cstdint>
#include <vector>

#include "ai/planner.h"
#include "framework/message.h"

namespace ai {

struct ScriptedKey {
  Message message;
  uint32_t delayMs;  // after the previous key, or after the turn began for the first
};

inline constexpr uint32_t kThinkMs = 500;        // before the first key
inline constexpr uint32_t kStepMs = 25;          // between steps of the drive, barrel, crosshair
inline constexpr uint32_t kChargeMs = 10;        // between key-downs of the held space bar
inline constexpr uint32_t kTurnBudgetMs = 4500;  // all keys of a turn, the thought included

// Where the turn stands when the keys begin: a turn planned again halfway (after a command) goes
// on from the barrel, the aiming mode and the charge it has reached.
struct TurnState {
  int barrelY = 0;
  bool alienMode = false;
  int charge = 0;  // key-downs of the space bar already counted
};

std::vector<ScriptedKey> ScriptPlan(const Plan& plan, const TurnState& now);

}  // namespace ai
