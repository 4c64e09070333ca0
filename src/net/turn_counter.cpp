/*
 * Detects the end of a turn by comparing the probe's state with that of the previous call.
 */
#include "net/turn_counter.h"

#include "render/raster/fnv_hash.h"

namespace net {

TurnCounter::Now TurnCounter::Settle(const IMatchProbe& match, uint64_t applied) {
  Now out;
  const TurnInfo now = match.Turn();
  // Both snapshots must be inside a match, so entering or leaving one ends no turn.
  const bool turnEnded = now.matchOn && last_.matchOn &&
                         (now.leftToMove != last_.leftToMove || (now.gameOver && !last_.gameOver));
  if (turnEnded) {
    ++turns_;
    raster::Fnv1a state;
    state.Bytes(match.StateText());
    out.ended = TurnCheck{turns_, applied, match.FrameHash(), state.Value()};
  }
  last_ = now;
  out.moment = {applied, turns_, now.MayMove(true), now.MayMove(false)};
  return out;
}

}  // namespace net
