// One fuzz input played through the booted game: decoded step by step, the invariants checked
// after every message, and a new match started once it is over. Returns what the input reached,
// for the report and for the checks that the saved seeds still do what they were written for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FuzzOutcome {
  uint64_t events = 0;              // messages sent to the game
  int leftHits = 0, rightHits = 0;  // as the input left them
  int leftShots = 0, rightShots = 0;
  int leftX = 0, rightX = 0;
  int laserSounds = 0;
  bool aimed = false;        // the aiming mode was on after some message
  bool gameOver = false;     // the statistics screen was reached
  bool exited = false;       // the program ended (space on the statistics, names cancelled)
  std::vector<int> dialogs;  // the templates of the dialogs opened, in order
};

FuzzOutcome RunFuzzInput(const uint8_t* data, size_t size);
