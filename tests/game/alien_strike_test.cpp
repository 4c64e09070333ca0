// The alien strike through "f" and "i": the saucer's side and the fireball's flight frame by
// frame, the trail's sparks, the seed counter, and what a strike does to whatever it meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/combat_support.h"
#include "support/game_fixture.h"

namespace {

constexpr COLORREF kYellow = 0x33FFFF, kOrange = 0x0066FF, kRed = 0x0000FF;

// The first pixel of a picture that a transparent copy draws.
struct Opaque {
  int x = -1, y = -1;
  COLORREF colour = 0;
};
Opaque FirstOpaque(int pictureId) {
  const Snapshot s = FreshPicture(pictureId);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.At(x, y) != 0xFFFFFF) return {x, y, s.At(x, y)};
  return {};
}

class AlienStrikeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    SetHost(&watch);
  }

  // Puts the crosshair so that a strike hits (x, y), for the player whose turn it is, with
  // help earned, and opens the aiming mode.
  void AimAt(int x, int y, TankSide striker) {
    doc().m_nTurn = striker == TankSide::kLeft ? 1 : 0;
    (striker == TankSide::kLeft ? left() : right()).m_bAlienHelp = true;
    doc().m_nAimX = x - 10;
    doc().m_nAimY = y - 10;
    Type("f");
    host.ClearRecords();
  }

  // From now on, after every present: the window pixels at the saucer's and the fireball's
  // first opaque pixels, for the flight frame the present belongs to.
  struct FlightFrame {
    COLORREF atUfo, atFireball;
  };
  void WatchFlight(int x0, int cx) {
    const Opaque ufo = FirstOpaque(res::kPicUfo), ball = FirstOpaque(res::kPicFireball);
    const int step = cx >= x0 ? 2 : -2;
    flight.clear();
    watch.onPresent = [=, this] {
      const int k = static_cast<int>(flight.size());
      if (k >= 51) return;
      const double fx = x0 + step * k;
      const double fy = -(doc().m_nRayC + doc().m_nRayA * fx) / doc().m_nRayB;
      flight.push_back({host.ViewPixel(x0 + ufo.x, 10 + ufo.y),
                        host.ViewPixel(TruncSat(fx) + ball.x, TruncSat(fy) + ball.y)});
    };
  }

  // How many pixels of the house's (kPicHouse) or the tree's (kPicTree) surface differ from
  // the fresh picture.
  int Changed(int pictureId) {
    const Snapshot fresh = FreshPicture(pictureId);
    const CDC& surface = pictureId == res::kPicHouse ? doc().m_dcHouse : doc().m_dcTree;
    int n = 0;
    for (int y = 0; y < fresh.height; ++y)
      for (int x = 0; x < fresh.width; ++x) n += surface.GetPixel(x, y) != fresh.At(x, y);
    return n;
  }

  PresentWatch watch{host};
  std::vector<FlightFrame> flight;
};

struct SideCase {
  const char* name;
  int cx, cy;  // the point struck
  bool rightward;
};

class StrikeSides : public AlienStrikeTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(StrikeSides, SaucerStandsAHundredPixelsAwayAndTheBallFliesFiftyOneFrames) {
  const SideCase& c = GetParam();
  StartMatch();
  AimAt(c.cx, c.cy, TankSide::kLeft);
  const int x0 = c.rightward ? c.cx - 100 : c.cx + 100;
  WatchFlight(x0, c.cx);
  Type("i");

  EXPECT_EQ(doc().m_nRayB, c.rightward ? 100 : -100);
  EXPECT_EQ(doc().m_nRayA, 10 - c.cy);
  // The path passes exactly through the start (x0, 10) and the point struck.
  EXPECT_EQ(doc().m_nRayA * x0 + doc().m_nRayB * 10 + doc().m_nRayC, 0);
  EXPECT_EQ(doc().m_nRayA * c.cx + doc().m_nRayB * c.cy + doc().m_nRayC, 0);

  EXPECT_EQ(host.Sleeps(), std::vector<uint32_t>(51, 20u));
  ASSERT_EQ(flight.size(), 51u);
  const Opaque ufo = FirstOpaque(res::kPicUfo), ball = FirstOpaque(res::kPicFireball);
  for (size_t k = 0; k < flight.size(); ++k) {
    EXPECT_EQ(flight[k].atUfo, ufo.colour) << "frame " << k;
    EXPECT_EQ(flight[k].atFireball, ball.colour) << "frame " << k;
  }
  // After the flight neither the saucer nor the ball is left in the window.
  EXPECT_NE(host.ViewPixel(x0 + ufo.x, 10 + ufo.y), ufo.colour);
  EXPECT_NE(host.ViewPixel(c.cx + ball.x, c.cy + ball.y), ball.colour);
}

INSTANTIATE_TEST_SUITE_P(Sides, StrikeSides,
                         ::testing::Values(SideCase{"FarRight", 710, 210, true},
                                           SideCase{"At300", 300, 160, true},
                                           SideCase{"At299", 299, 160, false},
                                           SideCase{"FarLeft", 60, 250, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlienStrikeTest, AMissSpendsTheHelpAndPassesTheTurnSilently) {
  StartMatch();
  AimAt(710, 210, TankSide::kRight);
  ASSERT_FALSE(view().IsLeftTankPixel(710, 210) || view().IsRightTankPixel(710, 210) ||
               view().IsHousePixel(710, 210) || view().IsTreePixel(710, 210));
  Type("i");
  EXPECT_TRUE(host.Sounds().empty());
  EXPECT_FALSE(right().m_bAlienHelp);
  EXPECT_EQ(doc().m_nTurn, 1);
  EXPECT_FALSE(doc().m_bAlienMode);
  EXPECT_EQ(doc().m_nAimX, 510);
  EXPECT_EQ(doc().m_nAimY, 370);
  EXPECT_EQ(left().m_nHealth, 80);
  EXPECT_EQ(right().m_nHealth, 80);
  EXPECT_EQ(right().m_nShots, 0) << "a strike is no shot";
  EXPECT_EQ(Changed(res::kPicHouse), 0);
  EXPECT_EQ(Changed(res::kPicTree), 0);
  // The window shows the plain scene again, with the right card back to its red ring.
  view().ComposeFrame();
  view().DrawPlayerLabels();
  EXPECT_EQ(host.ViewPixel(880, 80), Back(880, 80));
  EXPECT_EQ(host.ViewPixel(710, 210), Back(710, 210));
}

TEST_F(AlienStrikeTest, AStrikeFarOffTheFieldMissesWithoutOverflow) {
  // The crosshair has no limits; the path's products exceed 32 bits out there.
  struct Aim {
    int x, y;
  };
  StartMatch();
  for (const Aim& a : {Aim{2000000, -3000000}, Aim{-3000000, 2000000}}) {
    AimAt(a.x, a.y, TankSide::kLeft);
    const int seed = doc().m_nSeed;
    Type("i");
    EXPECT_TRUE(host.Sounds().empty());
    EXPECT_EQ(doc().m_nSeed, seed + 153);
    EXPECT_EQ(doc().m_nTurn, 0);
    EXPECT_FALSE(left().m_bAlienHelp);
    EXPECT_EQ(doc().m_nAimX, 510);
  }
}

TEST_F(AlienStrikeTest, TheSeedAdvancesThreePerFrameAndWrapsAboveFiftyThousand) {
  struct SeedCase {
    int before, after;
  };
  StartMatch();
  for (const SeedCase& c : {SeedCase{1256, 1409}, SeedCase{49847, 50000}, SeedCase{49990, 264}}) {
    AimAt(710, 210, TankSide::kLeft);
    doc().m_nSeed = c.before;
    Type("i");
    EXPECT_EQ(doc().m_nSeed, c.after) << "from " << c.before;
  }
}

struct TankHitCase {
  const char* name;
  TankSide striker, struck;
  int leftFactor, rightFactor;
  int leftHealth, rightHealth, leftHits, rightHits;  // afterwards
};

class StrikeOnATank : public AlienStrikeTest, public ::testing::WithParamInterface<TankHitCase> {};

TEST_P(StrikeOnATank, CostsFourTimesTheOtherTanksFactorAndCountsOnlyAHitOnTheOpponent) {
  const TankHitCase& c = GetParam();
  StartMatch();
  // One hit each before: a second hit through the ladder would change the factor to 2.
  left().m_nHits = 1, right().m_nHits = 1;
  left().m_nDamageFactor = c.leftFactor;
  right().m_nDamageFactor = c.rightFactor;
  const int x = c.struck == TankSide::kLeft ? 100 : 950;
  ASSERT_TRUE(c.struck == TankSide::kLeft ? view().IsLeftTankPixel(x, 575)
                                          : view().IsRightTankPixel(x, 575));
  AimAt(x, 575, c.striker);
  // Presents 1 to 51 are the flight, 52 the frame without saucer and ball, 53 to 56 the
  // explosion: the damage is already done when it plays.
  const CTank& struck = c.struck == TankSide::kLeft ? left() : right();
  const Snapshot smallFlame = FreshPicture(res::kPicBlast1);
  std::vector<int> healthInExplosion;
  int presents = 0, flameMismatches = -1;
  watch.onPresent = [&] {
    ++presents;
    if (presents >= 53 && presents <= 56) healthInExplosion.push_back(struck.m_nHealth);
    if (presents != 53) return;
    // Its first frame: the small flame's top-left 17 x 16 at (x - 9, y - 9).
    flameMismatches = 0;
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 17; ++i)
        if (smallFlame.At(i, j) != 0xFFFFFF)
          flameMismatches += host.ViewPixel(x - 9 + i, 575 - 9 + j) != smallFlame.At(i, j);
  };
  Type("i");
  const int struckHealth = c.struck == TankSide::kLeft ? c.leftHealth : c.rightHealth;
  EXPECT_EQ(healthInExplosion, std::vector<int>(4, struckHealth));
  EXPECT_EQ(flameMismatches, 0);
  EXPECT_EQ(left().m_nHealth, c.leftHealth);
  EXPECT_EQ(right().m_nHealth, c.rightHealth);
  EXPECT_EQ(left().m_nHits, c.leftHits);
  EXPECT_EQ(right().m_nHits, c.rightHits);
  EXPECT_EQ(left().m_nDamageFactor, c.leftFactor) << "no ladder after an alien hit";
  EXPECT_EQ(right().m_nDamageFactor, c.rightFactor);
  EXPECT_EQ(PlayedSoundIds(host), std::vector<int>{res::kSndImpact});
  EXPECT_EQ(std::count(host.Sleeps().begin(), host.Sleeps().end(), 30u), 2) << "the explosion";
  EXPECT_EQ(doc().m_nTurn, c.striker == TankSide::kLeft ? 0 : 1);
  EXPECT_FALSE(left().m_bAlienHelp || right().m_bAlienHelp);
  EXPECT_FALSE(view().m_bGameOver);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, StrikeOnATank,
    ::testing::Values(
        TankHitCase{"LeftOnRight", TankSide::kLeft, TankSide::kRight, 4, 3, 80, 64, 2, 1},
        TankHitCase{"RightOnLeft", TankSide::kRight, TankSide::kLeft, 3, 4, 64, 80, 1, 2},
        TankHitCase{"LeftOnItself", TankSide::kLeft, TankSide::kLeft, 4, 2, 72, 80, 1, 1},
        TankHitCase{"RightOnItself", TankSide::kRight, TankSide::kRight, 2, 4, 80, 72, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct HoleCase {
  const char* name;
  Obstacle obstacle;
  int cx, cy;
};

class StrikeOnAnObstacle : public AlienStrikeTest,
                           public ::testing::WithParamInterface<HoleCase> {};

TEST_P(StrikeOnAnObstacle, BurnsAHoleOfRadiusForty) {
  const HoleCase& c = GetParam();
  StartMatch();
  const bool house = c.obstacle == Obstacle::kHouse;
  ASSERT_TRUE(house ? view().IsHousePixel(c.cx, c.cy) : view().IsTreePixel(c.cx, c.cy));
  AimAt(c.cx, c.cy, TankSide::kLeft);
  Type("i");
  EXPECT_EQ(PlayedSoundIds(host), std::vector<int>{res::kSndImpact});
  const CDC& surface = house ? doc().m_dcHouse : doc().m_dcTree;
  const int ox = house ? doc().m_nHouseX : doc().m_nTreeX;
  const int oy = house ? doc().m_nHouseY : doc().m_nTreeY;
  const Snapshot fresh = FreshPicture(house ? res::kPicHouse : res::kPicTree);
  int minRow = 1 << 30, maxRow = -1, minCol = 1 << 30, maxCol = -1;
  for (int y = 0; y < fresh.height; ++y) {
    for (int x = 0; x < fresh.width; ++x) {
      const COLORREF now = surface.GetPixel(x, y);
      if (now == fresh.At(x, y)) continue;
      ASSERT_EQ(now, 0xFFFFFFu);
      minRow = std::min(minRow, y + oy), maxRow = std::max(maxRow, y + oy);
      minCol = std::min(minCol, x + ox), maxCol = std::max(maxCol, x + ox);
    }
  }
  EXPECT_EQ(minRow, c.cy - 40);
  EXPECT_EQ(maxRow, c.cy + 39);
  EXPECT_GE(minCol, c.cx - 40);
  EXPECT_LE(maxCol, c.cx + 39);
  EXPECT_EQ(Changed(house ? res::kPicTree : res::kPicHouse), 0);
  // The last frame already shows the field through the hole.
  EXPECT_EQ(host.ViewPixel(c.cx, c.cy), doc().m_dcField.GetPixel(c.cx, c.cy));
  EXPECT_EQ(left().m_nHits, 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, StrikeOnAnObstacle,
                         ::testing::Values(HoleCase{"House", Obstacle::kHouse, 520, 450},
                                           HoleCase{"Tree", Obstacle::kTree, 290, 550}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlienStrikeTest, AKillingStrikeLeavesTheStatisticsScreenUp) {
  StartMatch();
  right().m_nHealth = 5;
  AimAt(950, 575, TankSide::kLeft);
  Type("i");
  EXPECT_EQ(right().m_nHealth, 5 - 12);
  EXPECT_TRUE(view().m_bGameOver);
  EXPECT_EQ(doc().m_nTurn, 0);
  EXPECT_FALSE(left().m_bAlienHelp);
  EXPECT_FALSE(doc().m_bAlienMode);
  const Snapshot shown = Snapshot::OfBitmap(*host.ViewSurface());
  host.PaintNow();  // draws the statistics screen anew
  EXPECT_TRUE(Snapshot::OfBitmap(*host.ViewSurface()).pixels == shown.pixels);
}

// The sparks of one flight frame: everything that differs from the scene outside the saucer
// and the ball lies behind the ball and above the path, and the colours keep their spreads.
class StrikeTrail : public AlienStrikeTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(StrikeTrail, SparksLieBehindTheBallInTheirColours) {
  const SideCase& c = GetParam();
  StartMatch();
  AimAt(c.cx, c.cy, TankSide::kLeft);
  view().ComposeFrame();
  view().DrawPlayerLabels();
  const Snapshot scene = Snapshot::Of(doc().m_dcBack);
  constexpr int kFrame = 25;
  Snapshot shown;
  int presents = 0;
  watch.onPresent = [&] {
    if (presents++ == kFrame) shown = Snapshot::OfBitmap(*host.ViewSurface());
  };
  Type("i");
  ASSERT_GT(shown.width, 0);

  const int x0 = c.rightward ? c.cx - 100 : c.cx + 100;
  const int ballX = x0 + (c.rightward ? 2 : -2) * kFrame;
  const double ballY =
      -(doc().m_nRayC + doc().m_nRayA * static_cast<double>(ballX)) / doc().m_nRayB;
  const auto pathRow = [&](int column) {
    return -(doc().m_nRayC + doc().m_nRayA * column) / doc().m_nRayB;
  };
  int seen[3] = {0, 0, 0};
  for (int y = 0; y < std::min(shown.height, scene.height); ++y) {
    for (int x = 0; x < std::min(shown.width, scene.width); ++x) {
      if (shown.At(x, y) == scene.At(x, y)) continue;
      const bool onUfo = x >= x0 && x < x0 + 104 && y >= 10 && y < 60;
      const bool onBall =
          x >= ballX && x < ballX + 10 && y >= TruncSat(ballY) && y < TruncSat(ballY) + 10;
      if (onUfo || onBall) continue;
      const COLORREF colour = shown.At(x, y);
      const int d = c.rightward ? ballX - x : x - 10 - ballX;  // columns behind the ball
      const int e = pathRow(c.rightward ? x : x - 10) - y;     // rows above the path
      ASSERT_TRUE(d >= 0 && d < 50 && e >= 0 && e < 50) << x << ", " << y;
      // The last pass covers the earlier ones close to the ball, in a band of 20; the middle
      // one in a band of 30.
      const COLORREF wide = c.rightward ? kYellow : kRed;
      const COLORREF close = c.rightward ? kRed : kYellow;
      if (colour == close) {
        ++seen[2];
        EXPECT_TRUE(d < 20 && e < 20) << x << ", " << y;
      } else if (colour == kOrange) {
        ++seen[1];
        EXPECT_TRUE(d < 30 && e < 30) << x << ", " << y;
      } else {
        ASSERT_EQ(colour, wide) << x << ", " << y;
        ++seen[0];
      }
    }
  }
  for (int n : seen) EXPECT_GT(n, 50);
  EXPECT_LE(seen[0] + seen[1] + seen[2], 1300);
}

INSTANTIATE_TEST_SUITE_P(Sides, StrikeTrail,
                         ::testing::Values(SideCase{"Rightward", 710, 210, true},
                                           SideCase{"Leftward", 150, 250, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
