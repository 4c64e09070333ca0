// The laser through the "u" key: the fuel it needs and costs, the beam's frames and pauses, the
// reflections off the bars (and the pause before a bar can reflect), and the four endings: the
// other tank, a hole in the house or the tree, or the edge of the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/combat_support.h"
#include "support/game_fixture.h"

namespace {

constexpr COLORREF kBeam = 0xC00000;

// Where the beam is drawn in one presented frame.
struct BeamFrame {
  int count = 0;
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

class LaserTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetHost(&watch);
  }

  // Records where the beam is in every present from now on.
  void WatchBeam() {
    frames.clear();
    watch.onPresent = [this] {
      BeamFrame f;
      const CBitmap& back = *doc().m_dcBack.GetSelectedBitmap();
      const COLORREF* pixel = back.Bits();
      for (int y = 0; y < back.Height(); ++y) {
        for (int x = 0; x < back.Width(); ++x, ++pixel) {
          if (*pixel != kBeam) continue;
          ++f.count;
          f.minX = std::min(f.minX, x), f.maxX = std::max(f.maxX, x);
          f.minY = std::min(f.minY, y), f.maxY = std::max(f.maxY, y);
        }
      }
      frames.push_back(f);
    };
  }

  void Level(CTank& tank) { tank.m_nBarrelX = 50, tank.m_nBarrelY = 0; }
  void Upright(CTank& tank) { tank.m_nBarrelX = 0, tank.m_nBarrelY = 50; }
  // Turns the block of flats into nothing but its transparent white.
  void ClearHouse() {
    CDC& house = doc().m_dcHouse;
    for (int y = 0; y < house.Height(); ++y)
      for (int x = 0; x < house.Width(); ++x) house.SetPixel(x, y, 0xFFFFFF);
  }
  // A blue reflector bar painted into the battlefield around the beam's row 550.
  void PaintBar(int x0, int x1) {
    for (int y = 530; y <= 570; ++y)
      for (int x = x0; x <= x1; ++x) doc().m_dcField.SetPixel(x, y, 0xC04000);
  }
  // The rows of the obstacle's picture that differ from the fresh picture, and whether every
  // changed pixel is white.
  struct Change {
    int minRow = 1 << 30, maxRow = -1, count = 0;
    bool allWhite = true;
  };
  Change Changed(const CDC& surface, int pictureId) {
    const Snapshot fresh = FreshPicture(pictureId);
    Change c;
    for (int y = 0; y < fresh.height; ++y) {
      for (int x = 0; x < fresh.width; ++x) {
        const COLORREF now = surface.GetPixel(x, y);
        if (now == fresh.At(x, y)) continue;
        ++c.count;
        c.allWhite = c.allWhite && now == 0xFFFFFF;
        c.minRow = std::min(c.minRow, y), c.maxRow = std::max(c.maxRow, y);
      }
    }
    return c;
  }

  PresentWatch watch{host};
  std::vector<BeamFrame> frames;
};

TEST_F(LaserTest, TwentyFuelFiresOnceAndAnEmptyLaserKeepsTheTurn) {
  StartMatch();
  left().m_nFuel = 20;
  Type("u");
  EXPECT_EQ(left().m_nFuel, 0);
  EXPECT_EQ(left().m_nShots, 1);
  EXPECT_EQ(doc().m_nTurn, 0);
  Type("u");  // the right player's shot gives the turn back
  ASSERT_EQ(doc().m_nTurn, 1);

  host.ClearRecords();
  const int rightHealth = right().m_nHealth;
  Type("u");
  EXPECT_EQ(doc().m_nTurn, 1);
  EXPECT_EQ(left().m_nFuel, 0);
  EXPECT_EQ(left().m_nShots, 1);
  EXPECT_EQ(right().m_nHealth, rightHealth);
  EXPECT_TRUE(host.Sounds().empty());
  EXPECT_TRUE(host.Presents().empty());
  EXPECT_TRUE(host.Sleeps().empty());
}

TEST_F(LaserTest, BeamRisesFiveStepsPerFrameAndLeavesNoTraceAtTheTop) {
  StartMatch();
  Upright(left());  // tip at (120, 500); no bar above it
  WatchBeam();
  Type("u");
  EXPECT_EQ(PlayedSoundIds(host), std::vector<int>{res::kSndLaser});
  ASSERT_GE(frames.size(), 20u);
  // Every frame but the last shows one segment of the vertical beam, each about 16.7 pixels
  // higher than the one before.
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    const BeamFrame& f = frames[i];
    ASSERT_GT(f.count, 0) << "frame " << i;
    EXPECT_GE(f.minX, 117);
    EXPECT_LE(f.maxX, 123);
    EXPECT_LE(f.maxY - f.minY, 22) << "one segment of five steps";
    if (i > 0) {
      const int rise = frames[i - 1].minY - f.minY;
      EXPECT_TRUE(rise == 16 || rise == 17 || f.minY == 0) << "frame " << i << " rose " << rise;
    }
  }
  EXPECT_EQ(frames.front().maxY, 501);
  EXPECT_EQ(frames.back().count, 0) << "the last redraw removes the beam";
  // A pause of 15 ms before each frame, and nothing else.
  EXPECT_EQ(host.Sleeps().size(), frames.size() - 1);
  for (uint32_t ms : host.Sleeps()) EXPECT_EQ(ms, 15u);
  EXPECT_EQ(doc().m_nTurn, 0);
  EXPECT_EQ(left().m_nFuel, 60);
}

// Straight up under the pink bar, with the house out of the way: reflected, and back down
// through the shooter's own tank, which only the target's colours could stop.
class PinkBar : public LaserTest, public ::testing::WithParamInterface<TankSide> {};

TEST_P(PinkBar, SendsAnUprightBeamStraightBackDown) {
  StartMatch();
  ClearHouse();
  const bool isLeft = GetParam() == TankSide::kLeft;
  CTank& shooter = isLeft ? left() : right();
  if (isLeft) {
    shooter.m_nX = 480;  // tip at x 500
  } else {
    doc().m_nTurn = 0;
    left().m_nX = 300;
    shooter.m_nX = 525;  // tip at x 500
  }
  Upright(shooter);
  WatchBeam();
  Type("u");
  EXPECT_EQ(PlayedSoundIds(host), (std::vector<int>{res::kSndLaser, res::kSndLaser}));
  size_t top = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].count > 0 && frames[i].minY < frames[top].minY) top = i;
  }
  // The turn is found up to one frame's advance past the bar's lower edge (y 112).
  EXPECT_GE(frames[top].minY, 112 - 17 - 2);
  EXPECT_LE(frames[top].minY, 112);
  int lowestAfterTurn = 0;
  for (size_t i = top; i < frames.size(); ++i)
    lowestAfterTurn = std::max(lowestAfterTurn, frames[i].maxY);
  EXPECT_GT(lowestAfterTurn, 600) << "back down past the tip at y 500 and the ground";
  for (const BeamFrame& f : frames) {
    if (f.count > 0) {
      EXPECT_TRUE(f.minX >= 496 && f.maxX <= 504);
    }
  }
  EXPECT_EQ(frames.back().count, 0);
  EXPECT_EQ(shooter.m_nHealth, 80);
  EXPECT_EQ(doc().m_nTurn, isLeft ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Sides, PinkBar, ::testing::Values(TankSide::kLeft, TankSide::kRight),
                         [](const auto& info) {
                           return std::string(info.param == TankSide::kLeft ? "Left" : "Right");
                         });

struct LevelCase {
  const char* name;
  TankSide shooter;
  int leftX, rightX;
  enum { kTree, kHouse, kTank } target;
};

class LevelBeam : public LaserTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelBeam, RunsAtRow550IntoWhatStandsThere) {
  const LevelCase& c = GetParam();
  StartMatch();
  left().m_nX = c.leftX;
  right().m_nX = c.rightX;
  const bool isLeft = c.shooter == TankSide::kLeft;
  doc().m_nTurn = isLeft ? 1 : 0;
  CTank& shooter = isLeft ? left() : right();
  CTank& target = isLeft ? right() : left();
  Level(shooter);
  WatchBeam();
  Type("u");

  for (const BeamFrame& f : frames) {
    if (f.count > 0) {
      EXPECT_TRUE(f.minY >= 548 && f.maxY <= 552) << f.minY << " " << f.maxY;
    }
  }
  EXPECT_EQ(doc().m_nTurn, isLeft ? 0 : 1);
  EXPECT_EQ(shooter.m_nShots, 1);
  EXPECT_EQ(PlayedSoundIds(host), (std::vector<int>{res::kSndLaser, res::kSndImpact}));
  const Change house = Changed(doc().m_dcHouse, res::kPicHouse);
  const Change tree = Changed(doc().m_dcTree, res::kPicTree);
  switch (c.target) {
    case LevelCase::kTank:
      EXPECT_EQ(target.m_nHealth, 80 - 9);
      EXPECT_EQ(shooter.m_nHits, 1);
      EXPECT_EQ(house.count + tree.count, 0);
      break;
    case LevelCase::kTree:
    case LevelCase::kHouse: {
      const Change& hit = c.target == LevelCase::kTree ? tree : house;
      const Change& other = c.target == LevelCase::kTree ? house : tree;
      const int top = c.target == LevelCase::kTree ? doc().m_nTreeY : doc().m_nHouseY;
      EXPECT_EQ(other.count, 0);
      EXPECT_TRUE(hit.allWhite);
      // A disc of radius 30 around row 550.
      EXPECT_EQ(hit.minRow + top, 520);
      EXPECT_EQ(hit.maxRow + top, 579);
      EXPECT_EQ(target.m_nHealth, 80);
      EXPECT_EQ(shooter.m_nHits, 0);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, LevelBeam,
    ::testing::Values(LevelCase{"LeftIntoTree", TankSide::kLeft, 100, 950, LevelCase::kTree},
                      LevelCase{"RightIntoHouse", TankSide::kRight, 100, 950, LevelCase::kHouse},
                      LevelCase{"LeftIntoRightTank", TankSide::kLeft, 700, 950, LevelCase::kTank},
                      LevelCase{"RightIntoLeftTank", TankSide::kRight, 700, 950, LevelCase::kTank}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaserTest, BeamPassesThroughAHoleInTheTreeAndBurnsTheHouse) {
  StartMatch();
  view().PunchHole(Obstacle::kTree, 292, 550, 30);
  const Change treeBefore = Changed(doc().m_dcTree, res::kPicTree);
  Level(left());
  Type("u");
  const Change treeAfter = Changed(doc().m_dcTree, res::kPicTree);
  EXPECT_EQ(treeAfter.count, treeBefore.count) << "no second hole in the tree";
  const Change house = Changed(doc().m_dcHouse, res::kPicHouse);
  EXPECT_GT(house.count, 0);
  EXPECT_EQ(house.minRow + doc().m_nHouseY, 520);
}

// A bar met in the first frames of a shot is passed through: the left tank may reflect from
// its fourth frame on, the right from its fifth. The level beam advances 16.7 pixels a frame.
struct BarCase {
  const char* name;
  TankSide shooter;
  int barX0, barX1;
  bool reflects;
};

class EarlyBar : public LaserTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(EarlyBar, ReflectsOnlyAfterThePause) {
  const BarCase& c = GetParam();
  StartMatch();
  const bool isLeft = c.shooter == TankSide::kLeft;
  doc().m_nTurn = isLeft ? 1 : 0;
  Level(isLeft ? left() : right());
  PaintBar(c.barX0, c.barX1);
  Type("u");
  if (c.reflects) {
    // Back the way it came and out of the field.
    EXPECT_EQ(PlayedSoundIds(host), (std::vector<int>{res::kSndLaser, res::kSndLaser}));
    EXPECT_EQ(Changed(doc().m_dcTree, res::kPicTree).count, 0);
    EXPECT_EQ(Changed(doc().m_dcHouse, res::kPicHouse).count, 0);
  } else {
    // Through the bar and on into the tree (left) or the house (right).
    EXPECT_EQ(PlayedSoundIds(host), (std::vector<int>{res::kSndLaser, res::kSndImpact}));
    EXPECT_GT(
        Changed(isLeft ? doc().m_dcTree : doc().m_dcHouse, isLeft ? res::kPicTree : res::kPicHouse)
            .count,
        0);
  }
  EXPECT_EQ(doc().m_nTurn, isLeft ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pause, EarlyBar,
    ::testing::Values(BarCase{"LeftPassesInFrameTwo", TankSide::kLeft, 200, 206, false},
                      BarCase{"LeftReflectsInFrameFive", TankSide::kLeft, 240, 246, true},
                      BarCase{"RightPassesInFrameFour", TankSide::kRight, 809, 815, false},
                      BarCase{"RightReflectsInFrameFive", TankSide::kRight, 792, 798, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaserTest, AKillingHitEndsTheMatchAndStillPassesTheTurn) {
  StartMatch();
  left().m_nX = 700;
  right().m_nHealth = 5;
  Level(left());
  Type("u");
  EXPECT_TRUE(view().m_bGameOver);
  EXPECT_EQ(right().m_nHealth, -4);
  EXPECT_EQ(doc().m_nTurn, 0);
  // Nothing is drawn over the statistics screen: a repaint, which draws it anew, changes
  // nothing in the window.
  const Snapshot shown = Snapshot::OfBitmap(*host.ViewSurface());
  host.PaintNow();
  EXPECT_TRUE(Snapshot::OfBitmap(*host.ViewSurface()).pixels == shown.pixels);
}

TEST_F(LaserTest, ASecondShotTypedDuringTheFirstIsTheOtherPlayers) {
  StartMatch();
  host.PostKey('u');
  host.PostKey('u');
  Run();
  EXPECT_EQ(left().m_nFuel, 60);
  EXPECT_EQ(right().m_nFuel, 60);
  EXPECT_EQ(left().m_nShots, 1);
  EXPECT_EQ(right().m_nShots, 1);
  EXPECT_EQ(doc().m_nTurn, 1);
}

}  // namespace
