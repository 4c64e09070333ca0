// The laser's path on its own, without a view: the five-step advance, the slow-motion turn at
// each kind of bar, the pause before a bar reflects, the field's limits, and a whole path run
// against the pixels of a painted frame with nothing drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "game/laser_beam.h"
#include "render/raster/cdc.h"
#include "render/raster/gdi_objects.h"

// Found by lookup from gtest's printers, so at the type's own (global) scope.
static std::ostream& operator<<(std::ostream& os, BeamPoint p) {
  return os << "(" << p.x << ", " << p.y << ")";
}

namespace {

// Steps until the beam turns at `bar`, reported under the head from the first frame on.
struct TurnCase {
  const char* name;
  Reflector bar;
  double sx, sy;                // the step before the turn
  BeamPoint bend;               // where the turn happens
  std::vector<BeamPoint> tail;  // the five animated frames
  std::vector<BeamPoint> head;
  BeamPoint afterTail, afterHead;  // the first ordinary frame after the turn
};

class BeamTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(BeamTurn, BendsAtTheBarAndKeepsFiveSteps) {
  const TurnCase& c = GetParam();
  CLaserBeam beam({100, 300}, c.sx, c.sy);
  bool barShown = false;
  const auto onBar = [&](Reflector bar) { return barShown && bar == c.bar; };

  // A bar reflects once more than three frames have been counted: one met in the second or
  // third frame is passed through.
  for (int frame = 0; frame < 4; ++frame) {
    beam.CountFrame();
    barShown = frame == 1 || frame == 2;
    const BeamMove move = beam.Step(onBar);
    ASSERT_FALSE(move.turned) << "frame " << frame;
    ASSERT_FALSE(move.segment.bend.has_value());
  }
  beam.CountFrame();
  barShown = true;
  ASSERT_TRUE(beam.Step(onBar).turned);
  EXPECT_EQ(beam.Tip(), c.bend) << "the turn moves nothing";

  for (size_t i = 0; i < 5; ++i) {
    beam.CountFrame();
    const BeamMove move = beam.Step(onBar);  // the bar is still under the head: no new turn
    ASSERT_FALSE(move.turned) << "turn frame " << i;
    ASSERT_TRUE(move.segment.bend.has_value());
    EXPECT_EQ(*move.segment.bend, c.bend);
    EXPECT_EQ(move.segment.tail, c.tail[i]) << "turn frame " << i;
    EXPECT_EQ(move.segment.head, c.head[i]) << "turn frame " << i;
  }

  // Right after the turn the bar's own pause holds it back again.
  beam.CountFrame();
  const BeamMove after = beam.Step(onBar);
  EXPECT_FALSE(after.turned);
  EXPECT_FALSE(after.segment.bend.has_value());
  EXPECT_EQ(after.segment.tail, c.afterTail);
  EXPECT_EQ(after.segment.head, c.afterHead);
}

// The level beam from (100, 300) reaches x 200 after four ordinary frames of 5 x 5 pixels.
INSTANTIATE_TEST_SUITE_P(
    Bars, BeamTurn,
    ::testing::Values(TurnCase{"BlueBarSendsItBack",
                               Reflector::kBlue,
                               5.0,
                               0.0,
                               {225, 300},
                               {{200, 300}, {205, 300}, {210, 300}, {215, 300}, {220, 300}},
                               {{225, 300}, {220, 300}, {215, 300}, {210, 300}, {205, 300}},
                               {220, 300},
                               {205, 300}},
                      TurnCase{"PinkBarSendsItDown",
                               Reflector::kPink,
                               5.0,
                               -2.0,
                               {225, 250},
                               {{200, 260}, {205, 258}, {210, 256}, {215, 254}, {220, 252}},
                               {{225, 250}, {230, 252}, {235, 254}, {240, 256}, {245, 258}},
                               {220, 252},
                               {245, 258}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LaserBeam, FieldLimitsAreStrict) {
  struct Case {
    BeamPoint start;
    double sx, sy;
    bool inField;
  };
  // The head starts five steps from the start point.
  const Case cases[] = {{{500, 350}, 0.0, 0.0, true}, {{995, 350}, 1.0, 0.0, false},
                        {{994, 350}, 1.0, 0.0, true}, {{5, 350}, -1.0, 0.0, false},
                        {{500, 5}, 0.0, -1.0, false}, {{500, 695}, 0.0, 1.0, false},
                        {{500, 694}, 0.0, 1.0, true}, {{1005, 350}, 0.0, 0.0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(CLaserBeam(c.start, c.sx, c.sy).InField(), c.inField)
        << c.start << " step " << c.sx << ", " << c.sy;
  }
}

TEST(LaserBeam, ProbesTheHeadAndFourPointsBackRoundedUp) {
  std::vector<BeamPoint> read;
  ProbePath(10.2, 20.0, 1.5, -0.5, [&](int x, int y) {
    read.push_back({x, y});
    return false;
  });
  EXPECT_EQ(read, (std::vector<BeamPoint>{{11, 20}, {9, 21}, {8, 21}, {6, 22}, {5, 22}}));
  int calls = 0;
  EXPECT_TRUE(ProbePath(0.0, 0.0, 1.0, 0.0, [&](int x, int) { return ++calls, x == -2; }));
  EXPECT_EQ(calls, 3) << "stops at the first match";
}

// A path played out against a frame's pixels alone, as a look-ahead would run it: a blue bar
// straight ahead sends a level beam back out of the field on the left.
TEST(LaserBeam, RunsAgainstAFramesPixelsWithoutDrawing) {
  CBitmap bitmap;
  bitmap.CreateBitmap(1000, 700, 0xFFFFFF);
  CDC frame;
  frame.CreateCompatibleDC(nullptr);
  frame.SelectObject(&bitmap);
  for (int y = 540; y < 560; ++y)
    for (int x = 600; x < 607; ++x) frame.SetPixel(x, y, ReflectorColour(Reflector::kBlue));

  CLaserBeam beam({300, 550}, 50 / 15.0, 0.0);
  const auto onBar = [&](Reflector bar) {
    return beam.Probe([&](int x, int y) { return frame.GetPixel(x, y) == ReflectorColour(bar); });
  };
  int turns = 0, frames = 0, furthest = 0;
  while (beam.InField() && frames < 1000) {
    beam.CountFrame();
    const BeamMove move = beam.Step(onBar);
    turns += move.turned;
    furthest = std::max(furthest, move.segment.head.x);
    ++frames;
  }
  EXPECT_EQ(turns, 1);
  EXPECT_LE(beam.HeadX(), 0.0) << "left the field on the left";
  EXPECT_GE(furthest, 600);
  EXPECT_LT(furthest, 607 + 17) << "turned within one frame's advance of the bar";
}

}  // namespace
