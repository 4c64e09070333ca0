// The outcome of one attack, tried against a prediction frame with the game's own path
// functions and pixel tests. Nothing is drawn into the match and nothing waits.
#pragma once

#include "ai/prediction_frame.h"
#include "game/laser_trace.h"
#include "game/shell_flight.h"

namespace ai {

// A shell from the stand-in on this side with its current barrel and this power, tested against
// the frame as last composed. A shell that has left the frame sideways can never come back, so
// its flight ends there, as a miss (kNone).
ShellStop PredictShell(const PredictionFrame& frame, bool isLeft, int power);

// A laser shot from the stand-in on this side with its current barrel, against the frame as last
// composed or shown. Leaves the frame as it was, without the beam.
BeamStop PredictLaser(PredictionFrame& frame, bool isLeft);

// Whether an alien strike aimed at (x, y) hits the tank opposite `strikerIsLeft`, in the frame as
// last composed: the house is tested first, then the tanks.
bool StrikeHitsOpponent(const PredictionFrame& frame, bool strikerIsLeft, int x, int y);

}  // namespace ai
