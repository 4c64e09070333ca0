// TurnCounter: the turns of a network match as a side's game ends them, and each turn's check.
// Players and spectators count alike, between two messages, so their checks of one turn
// compare: a turn ends when the side to move changes or the statistics screen comes up.
#pragma once

#include <cstdint>
#include <optional>

#include "game/match_probe.h"
#include "net/codec.h"
#include "net/lockstep_session.h"

namespace net {

class TurnCounter {
 public:
  struct Now {
    Moment moment;                   // the game now, for the session
    std::optional<TurnCheck> ended;  // the turn that ended since the last call, if one did
  };
  // After `applied` stream events have been handed to the game.
  Now Settle(const IMatchProbe& match, uint64_t applied);

 private:
  uint64_t turns_ = 0;
  TurnInfo last_;
};

}  // namespace net
