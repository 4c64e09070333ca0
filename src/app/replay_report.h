// The end state a replay prints: what `branodol --replay FILE --headless` writes on stdout and
// the page shows once its replay is done, one fact a line (launcher/launcher.h lists them).
// Both build it here, so the two can be compared line for line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CBRAMORIIView;

// The game's sound effects as they were played, by kind.
struct SoundTally {
  int launch = 0, impact = 0, laser = 0;
  void Add(const uint8_t* wave);  // a wave image the game played
};

struct ReplayFacts {
  const CBRAMORIIView* view = nullptr;  // null, or no match started: "no match was started"
  SoundTally sounds;
  uint64_t pausedMs = 0;  // the pauses the game asked for
  size_t played = 0, total = 0;
  std::string ending;  // "exit 0 (window closed)", "exit none (the log ended)", ...
};

// The match lines ("left ...", "right ...", "turn ...", "winner ...", "sounds ...", "frame ...")
// or "no match was started", then "paused", "events" and the ending, each ending in a newline.
std::string ReplayReport(const ReplayFacts& facts);
// The match lines alone; empty when no match was started.
std::string DescribeMatch(const CBRAMORIIView* view, const SoundTally& sounds);
