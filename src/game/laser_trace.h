// The frames of one laser shot and the tests that end it, in the game's order. The game plays
// them in the window through TraceLaser; the computer player runs the same function against a
// composed frame of its own, so a predicted beam and the real one cannot part ways.
#pragma once

#include "game/laser_beam.h"
#include "game/tank.h"

enum class BeamEnd { kLeftField, kTank, kHouse, kTree };

struct BeamStop {
  BeamEnd end = BeamEnd::kLeftField;
  BeamPoint tip;  // where the tests looked last
};

// One step is a fifteenth of the barrel vector.
inline constexpr double kBarrelToBeamStep = 15.0;

// The beam leaves the barrel tip as the tank is drawn, along the barrel.
inline CLaserBeam BeamFromBarrel(const CTank& tank, bool isLeft) {
  const int x = tank.m_nX, y = tank.m_nY;
  const int bx = tank.m_nBarrelX, by = tank.m_nBarrelY;
  // The right barrel pivots 25 pixels left of x, the left one 20 right of it.
  const BeamPoint start{isLeft ? x + 20 + bx : x - 25 - bx, y - 50 - by};
  return CLaserBeam(start, (isLeft ? bx : -bx) / kBarrelToBeamStep, -by / kBarrelToBeamStep);
}

// Plays the shot frame by frame. The frame supplies: Pause() before each frame; Turned() when a
// reflection begins (that frame draws nothing); Show(segment) to compose and draw an ordinary
// frame; Colour(x, y) of the frame as it now stands; and IsTarget(x, y), IsHouse(x, y),
// IsTree(x, y), the pixel tests of that same frame.
template <class Frame>
BeamStop TraceLaser(CLaserBeam beam, bool isLeft, Frame& frame) {
  const auto alongPath = [&](auto test) { return beam.Probe(test); };
  // The bars are looked for in the frame before this one is composed.
  const auto onBar = [&](Reflector bar) {
    return alongPath([&](int x, int y) { return frame.Colour(x, y) == ReflectorColour(bar); });
  };
  const auto house = [&](int x, int y) { return frame.IsHouse(x, y); };
  const auto tree = [&](int x, int y) { return frame.IsTree(x, y); };

  BeamPoint tip;
  while (beam.InField()) {
    frame.Pause();
    // The two tanks count the frames of the reflection pause at different points of a frame, so
    // the left tank may reflect from its fourth frame on and the right one from its fifth.
    if (isLeft) beam.CountFrame();
    const BeamMove move = beam.Step(onBar);
    if (move.turned) {
      frame.Turned();
    } else {
      frame.Show(move.segment);
    }

    // The tests look at where the beam will be in the next frame, in the frame just drawn.
    tip = beam.Tip();
    if (frame.IsTarget(tip.x, tip.y)) return {BeamEnd::kTank, tip};
    // The left tank looks for the obstacles at the tip and four points back along the path, the
    // right tank at the tip alone. The difference is a rule of the game, not a slip: a right
    // beam can graze a corner of the house or the tree that a left beam would burn.
    if (isLeft ? alongPath(house) : frame.IsHouse(tip.x, tip.y)) return {BeamEnd::kHouse, tip};
    if (isLeft ? alongPath(tree) : frame.IsTree(tip.x, tip.y)) return {BeamEnd::kTree, tip};
    if (!isLeft) beam.CountFrame();
  }
  return {BeamEnd::kLeftField, tip};
}
