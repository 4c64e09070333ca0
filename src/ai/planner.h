// The computer's decision for one turn: where to drive, how to aim, and which attack to make.
// The search tries every candidate against a prediction frame: drive positions a few pixels
// apart, every barrel step, every charge the gauge shows, the laser with its reflections, and
// the alien strike once earned; it takes the attack that does the most damage and, among those,
// the one reached with the fewest keys.
#pragma once

#include <cstdint>

#include "game/bramorii_doc.h"

namespace ai {

enum class AttackKind { kCannon, kLaser, kStrike };

struct Plan {
  AttackKind kind = AttackKind::kCannon;
  int drive = 0;    // pixels to drive before aiming: negative is left ('a'), positive right ('d')
  int barrelY = 0;  // the barrel's rise to aim with
  int power = 1;    // the cannon's charge / 5
  int aimX = 0;     // the strike: crosshair steps of 5 pixels, right and down positive
  int aimY = 0;
  bool hits = false;  // the attack as searched hits the opponent (before a level's slip)
};

inline constexpr int kMaxPower = 41;    // the gauge is full at a charge of 205
inline constexpr int kMaxDrive = 48;    // the reach of a turn's drive, each way
inline constexpr int kDriveStride = 8;  // drive positions tried, this far apart
inline constexpr int kLowestBarrel = -10;
inline constexpr int kHighestBarrel = 50;

// The best attack for the player on this side: the search alone, as level 3 plays it.
Plan FindBestAttack(const CBRAMORIIDoc& doc, bool isLeft);

// The decision at a level (1 to 3): the best attack with the level's slip drawn from `seed`.
Plan MakePlan(const CBRAMORIIDoc& doc, bool isLeft, int level, uint64_t seed);

}  // namespace ai
