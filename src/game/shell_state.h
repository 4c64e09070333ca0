// The cannon shell's state while a release of the space bar is being handled: the launch power,
// the launch direction and the shell's current field position. Nothing outside the flight
// writes it; tests read it to follow a shell.
#pragma once

#include <cstdint>

extern int32_t g_nPower;      // the charge / 5 of the shot in flight
extern int32_t g_nShellDirX;  // launch direction: the barrel, x negated for the right tank
extern int32_t g_nShellDirY;  // positive is up
extern int32_t g_nShellX;     // the shell's position; 0 at launch, then each step's position
extern int32_t g_nShellY;
