// The cannon shell's path as plain arithmetic, and the order of the tests that end a flight.
// The game plays a flight frame by frame through TraceShell; the computer player runs the same
// function against a composed frame of its own, with no pauses and no pictures, so a prediction
// and the real shot cannot part ways.
#pragma once

#include "game/numeric.h"
#include "game/tank.h"

struct ShellLaunch {
  double x0 = 0, y0 = 0;  // the outer end of the barrel as drawn
  int dirX = 0;           // the barrel, x negated for the right tank
  int dirY = 0;           // positive is up
  int power = 0;          // the charge / 5
  int ground = 0;         // the shooter's ground line: the shell stops at or below it
};

// The launch of a shell from `shooter`'s barrel with this power.
inline ShellLaunch LaunchFromBarrel(const CTank& shooter, bool isLeft, int power) {
  const int bx = shooter.m_nBarrelX;
  const int by = shooter.m_nBarrelY;
  ShellLaunch launch;
  // The right barrel pivots 25 pixels left of its tank, the left one 20 right of it.
  launch.x0 = isLeft ? shooter.m_nX + 20.0 + bx : shooter.m_nX - 25.0 - bx;
  launch.y0 = shooter.m_nY - 50.0 - by;
  launch.dirX = isLeft ? bx : -bx;
  launch.dirY = by;
  launch.power = power;
  launch.ground = shooter.m_nY;
  return launch;
}

enum class ShellEnd { kTank, kHouse, kTree, kGround, kNone };

struct ShellStop {
  ShellEnd end = ShellEnd::kNone;
  int x = 0, y = 0;  // where it stopped
};

// Flies a shell step by step. Before the tests of each step, frame.Step(x, y) runs (the game
// pauses and composes the frame there); frame.IsTarget, IsHouse and IsTree are the pixel tests,
// in that order, then the ground line; frame.Fly(x, y) runs for a step that goes on. A frame may
// end the flight early by returning false from Step: the stop is then kNone at that point.
template <class Frame>
ShellStop TraceShell(const ShellLaunch& launch, Frame& frame) {
  // t is summed, not multiplied: the drift of the sum is part of the path.
  for (double t = 0.1; t < 100000.0; t += 0.1) {
    const double p = launch.power;
    const int x = TruncSat(launch.x0 + ((p * t) * launch.dirX) / 10.0);
    const int y =
        TruncSat(launch.y0 - ((p * t * launch.dirY) / 10.0 - (t * 1.0) * (t * 1.0) * 10.0 / 2.0));
    if (!frame.Step(x, y)) return {ShellEnd::kNone, x, y};
    if (frame.IsTarget(x, y)) return {ShellEnd::kTank, x, y};
    if (frame.IsHouse(x, y)) return {ShellEnd::kHouse, x, y};
    if (frame.IsTree(x, y)) return {ShellEnd::kTree, x, y};
    if (y >= launch.ground) return {ShellEnd::kGround, x, y};
    frame.Fly(x, y);
  }
  return {};
}
