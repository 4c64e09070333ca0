// CLaserBeam: the path of one laser shot as plain state, frame by frame: the head, the tail, the
// point of the last reflection and the slow-motion turn at a reflector bar. It draws nothing and
// never pauses. Each step says what the frame shows; the bars and obstacles are found through
// pixel tests the caller passes in, so the same path can be run against any composed frame.
#pragma once

#include <cmath>
#include <optional>

#include "game/numeric.h"
#include "render/raster/colorref.h"

struct BeamPoint {
  int x = 0;
  int y = 0;
  bool operator==(const BeamPoint&) const = default;
};

// The beam as one frame shows it: a line from the tail to the head, bent at the reflection point
// while a reflection plays.
struct BeamSegment {
  BeamPoint tail;
  std::optional<BeamPoint> bend;
  BeamPoint head;
};

// The two kinds of reflector bar painted into the battlefield. Their colours occur nowhere else
// in a frame and belong to no hit set, so a bar met during the pause is passed through.
enum class Reflector {
  kPink,  // the horizontal bar: reverses the vertical direction
  kBlue,  // the vertical bars: reverse the horizontal direction
};

constexpr COLORREF ReflectorColour(Reflector bar) {
  return bar == Reflector::kPink ? 0x8020E0 : 0xC04000;
}

// What one frame of a shot did.
struct BeamMove {
  bool turned = false;  // the head met a bar: the turn begins and this frame draws nothing
  BeamSegment segment;  // otherwise the beam to draw
};

// Calls test(x, y) for the head (hx, hy) and four points back along the step (sx, sy), each
// rounded up; true at the first that holds, false after five misses.
template <class PixelTest>
bool ProbePath(double hx, double hy, double sx, double sy, PixelTest test) {
  for (int k = 0; k < 5; ++k) {
    if (test(TruncSat(std::ceil(hx - k * sx)), TruncSat(std::ceil(hy - k * sy)))) return true;
  }
  return false;
}

class CLaserBeam {
 public:
  static constexpr int kStepsPerFrame = 5;  // an ordinary frame moves the head this many steps

  // A beam from `start` that moves by (sx, sy) per step; screen y grows downwards. The head
  // starts one frame's advance along the path.
  CLaserBeam(BeamPoint start, double sx, double sy);

  // The head is strictly inside the field, 1000 x 700 (not the window's 1010).
  bool InField() const;
  // Counts one frame toward the pause a bar of either kind needs before it reflects again.
  void CountFrame();

  // One frame: the next frame of a turn in progress; otherwise the start of a turn at the first
  // bar, pink before blue, for which onBar(Reflector) holds and whose pause has passed;
  // otherwise an ordinary frame, five steps on.
  template <class BarTest>
  BeamMove Step(BarTest onBar);

  // ProbePath at the head along the current step.
  template <class PixelTest>
  bool Probe(PixelTest test) const {
    return ProbePath(m_dHeadX, m_dHeadY, m_dStepX, m_dStepY, test);
  }

  // Where the hit tests look: the head rounded up, the point the next frame's segment reaches.
  BeamPoint Tip() const;
  double HeadX() const { return m_dHeadX; }
  double HeadY() const { return m_dHeadY; }
  double StepX() const { return m_dStepX; }
  double StepY() const { return m_dStepY; }

 private:
  bool MayReflect(Reflector bar) const;
  void Reflect(Reflector bar);
  BeamSegment AnimateTurn();
  BeamSegment Advance();

  double m_dHeadX, m_dHeadY;           // H: the point the beam has reached
  double m_dStepX, m_dStepY;           // s: one step, a fifteenth of the barrel vector
  BeamPoint m_tail;                    // T: where the next drawn segment starts
  BeamPoint m_bend;                    // P: the point of the last reflection
  std::optional<Reflector> m_turning;  // the bar of the turn being played, if any
  int m_nTurnFrames = 0;               // frames left of that turn
  int m_nSincePink = 0;                // frames since the last turn frame at each kind of bar
  int m_nSinceBlue = 0;
};

template <class BarTest>
BeamMove CLaserBeam::Step(BarTest onBar) {
  if (m_turning) return {false, AnimateTurn()};
  for (Reflector bar : {Reflector::kPink, Reflector::kBlue}) {
    if (onBar(bar) && MayReflect(bar)) {
      Reflect(bar);
      return {true, {}};
    }
  }
  return {false, Advance()};
}
