// The computer's three levels. Every level finds the same best attack; the lower ones then aim
// it with a slip, a random error of a few steps, so they miss often (1) or sometimes (2). A
// slipped shell still goes the opponent's way (the planner draws again when it would not). The
// shares are set so that each level beats the one below it in about three matches of four
// (bench/computer_winrates).
#pragma once

namespace ai {

struct LevelSpread {
  int slipPercent;  // how often the aim slips at all
  int powerSlip;    // the cannon's power is off by 1 ... this much
  int barrelSlip;   // the barrel is off by 0 ... this many steps (1 ... for the laser)
  int aimSlip;      // the strike's crosshair is off by 1 ... this many steps
};

inline LevelSpread SpreadFor(int level) {
  switch (level) {
    case 1:  // "новичок"
      return {55, 2, 3, 5};
    case 2:  // "стрелок"
      return {25, 1, 1, 3};
    default:  // "снайпер": no slip
      return {0, 0, 0, 0};
  }
}

}  // namespace ai
