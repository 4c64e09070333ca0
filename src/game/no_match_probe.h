// NoMatchProbe: the match probe of a layer that runs before any match, or without one (a
// network layer's tests and benchmarks): nobody is to move, and there is nothing to read.
#pragma once

#include <cstdint>
#include <string>

#include "game/match_probe.h"

class NoMatchProbe : public IMatchProbe {
 public:
  TurnInfo Turn() const override { return {}; }
  const MatchSetup* Setup() const override { return nullptr; }
  const CBRAMORIIDoc* Match() const override { return nullptr; }
  uint64_t FrameHash() const override { return 0; }
  std::string StateText() const override { return {}; }
};
