// NoMatch: the match probe of a network layer's tests before any match: nobody is to move.
#pragma once

#include <cstdint>
#include <string>

#include "game/match_probe.h"

namespace net {

class NoMatch : public IMatchProbe {
 public:
  TurnInfo Turn() const override { return {}; }
  const MatchSetup* Setup() const override { return nullptr; }
  const CBRAMORIIDoc* Match() const override { return nullptr; }
  uint64_t FrameHash() const override { return 0; }
  std::string StateText() const override { return {}; }
};

}  // namespace net
