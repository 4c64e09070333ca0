/*
 * Tries an attack by running shared path code over a prediction frame instead of the live match.
 * The shell and laser functions each give their tracer a small Tests object that answers its
 * questions from frame pixels, while the strike reads one pixel directly. Since isLeft names the
 * attacker, target tests look for the other tank's colours.
 */
#include "ai/predictor.h"

#include "game/hit_colours.h"

namespace ai {

ShellStop PredictShell(const PredictionFrame& frame, bool isLeft, int power) {
  struct Tests {
    const PredictionFrame& frame;
    bool isLeft;
    int width;
    int dirX;
    // Only the edge the shell moves towards ends the flight: with dirX 1 and width 100, x = -1
    // goes on and x = 100 stops. With dirX 0 both edges count.
    bool Step(int x, int) const { return !(dirX <= 0 && x < 0) && !(dirX >= 0 && x >= width); }
    bool IsTarget(int x, int y) const {
      const COLORREF c = frame.At(x, y);
      return isLeft ? IsRightTankColour(c) : IsLeftTankColour(c);
    }
    bool IsHouse(int x, int y) const { return IsHouseColour(frame.At(x, y)); }
    bool IsTree(int x, int y) const { return IsTreeColour(frame.At(x, y)); }
    void Fly(int, int) const {}
  };
  const ShellLaunch launch = LaunchFromBarrel(frame.Tank(isLeft), isLeft, power);
  Tests tests{frame, isLeft, frame.Width(), launch.dirX};
  return TraceShell(launch, tests);
}

BeamStop PredictLaser(PredictionFrame& frame, bool isLeft) {
  struct Tests {
    PredictionFrame& frame;
    bool isLeft;
    void Pause() {}
    void Turned() {}
    void Show(const BeamSegment& segment) { frame.ShowBeam(segment); }
    COLORREF Colour(int x, int y) const { return frame.At(x, y); }
    bool IsTarget(int x, int y) const {
      const COLORREF c = frame.At(x, y);
      return isLeft ? IsRightTankColour(c) : IsLeftTankColour(c);
    }
    bool IsHouse(int x, int y) const { return IsHouseColour(frame.At(x, y)); }
    bool IsTree(int x, int y) const { return IsTreeColour(frame.At(x, y)); }
  } tests{frame, isLeft};
  const BeamStop stop = TraceLaser(BeamFromBarrel(frame.Tank(isLeft), isLeft), isLeft, tests);
  // Wiped only after the trace, whose colour tests read the same frame that Show draws on.
  frame.WipeBeam();
  return stop;
}

bool StrikeHitsOpponent(const PredictionFrame& frame, bool strikerIsLeft, int x, int y) {
  const COLORREF c = frame.At(x, y);
  if (IsHouseColour(c)) return false;
  return strikerIsLeft ? IsRightTankColour(c) : IsLeftTankColour(c);
}

}  // namespace ai
