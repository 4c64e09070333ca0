// Driving and barrel elevation through the keys: the barrel rule and its limits, the edge
// limits, the distance rule, the obstacle count in the front column, and the wheel markers.
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace {

class MovementTest : public GameTest {
 protected:
  // Hands the turn to `side` without a shot, as the keys of that player need it.
  void TurnOf(TankSide side) { doc().m_nTurn = side == TankSide::kLeft ? 1 : 0; }
  CTank& Tank(TankSide side) { return side == TankSide::kLeft ? left() : right(); }
  // Repeated characters of a held key: one key-down and character per repeat.
  void Hold(char key, int repeats) {
    for (int i = 0; i < repeats; ++i) {
      host.PostKeyDown(static_cast<uint32_t>(key - 'a' + 'A'));
      host.PostChar(static_cast<uint32_t>(key));
    }
    Run();
  }
};

const TankSide kBothSides[] = {TankSide::kLeft, TankSide::kRight};

TEST_F(MovementTest, BarrelReachFollowsTheRiseByTheSquareRootRule) {
  struct Sample {
    int rise, reach;
  };
  const Sample kSamples[] = {{-10, 48}, {-1, 49}, {0, 50},  {10, 48}, {20, 45}, {30, 40},
                             {39, 31},  {40, 30}, {41, 28}, {45, 21}, {49, 9},  {50, 0}};
  StartMatch();
  for (TankSide side : kBothSides) {
    TurnOf(side);
    for (const Sample& s : kSamples) {
      // Reach each sample from one unit above, with "s", so the key's own rule computes it.
      Tank(side).m_nBarrelY = s.rise + 1;
      Type("s");
      EXPECT_EQ(Tank(side).m_nBarrelY, s.rise);
      EXPECT_EQ(Tank(side).m_nBarrelX, s.reach) << "rise " << s.rise;
    }
  }
}

TEST_F(MovementTest, BarrelRunsFromTheStartToBothEndsAndStopsThere) {
  StartMatch();
  for (TankSide side : kBothSides) {
    TurnOf(side);
    CTank& tank = Tank(side);
    Type("wwwwwwwwww");
    EXPECT_EQ(tank.m_nBarrelX, 0);
    EXPECT_EQ(tank.m_nBarrelY, 50);
    host.ClearRecords();
    Type("w");
    EXPECT_EQ(tank.m_nBarrelY, 50);
    EXPECT_TRUE(host.Presents().empty()) << "a refused key redraws nothing";

    tank.m_nBarrelY = 40, tank.m_nBarrelX = 30;
    Type(std::string(50, 's'));
    EXPECT_EQ(tank.m_nBarrelX, 48);
    EXPECT_EQ(tank.m_nBarrelY, -10);
    host.ClearRecords();
    Type("s");
    EXPECT_EQ(tank.m_nBarrelY, -10);
    EXPECT_EQ(tank.m_nBarrelX, 48);
    EXPECT_TRUE(host.Presents().empty());
  }
  EXPECT_EQ(left().m_nX, 100);  // the barrel never moves a tank
  EXPECT_EQ(right().m_nX, 950);
}

struct DriveCase {
  const char* name;
  TankSide side;
  int leftX, rightX;
  char key;
  int expectedX;  // of the driven tank after the key
};

class DriveLimits : public MovementTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveLimits, MoveOnePixelOrNotAtAll) {
  const DriveCase& c = GetParam();
  StartMatch();
  left().m_nX = c.leftX;
  right().m_nX = c.rightX;
  TurnOf(c.side);
  view().ComposeFrame();
  host.ClearRecords();
  Type(std::string(1, c.key));
  const CTank& tank = Tank(c.side);
  EXPECT_EQ(tank.m_nX, c.expectedX);
  const bool moved = c.expectedX != (c.side == TankSide::kLeft ? c.leftX : c.rightX);
  EXPECT_EQ(host.Presents().empty(), !moved);
  EXPECT_TRUE(host.Sounds().empty());
  EXPECT_EQ(doc().m_nTurn, c.side == TankSide::kLeft ? 1 : 0) << "driving never passes the turn";
}

INSTANTIATE_TEST_SUITE_P(
    Edges, DriveLimits,
    ::testing::Values(DriveCase{"LeftBacksTo40", TankSide::kLeft, 41, 950, 'a', 40},
                      DriveCase{"LeftStopsAt40", TankSide::kLeft, 40, 950, 'a', 40},
                      DriveCase{"RightBacksTo970", TankSide::kRight, 100, 969, 'd', 970},
                      DriveCase{"RightStopsAt970", TankSide::kRight, 100, 970, 'd', 970},
                      // Right of the house the ground is free, so only the distance rule acts.
                      DriveCase{"LeftApproachesFrom147", TankSide::kLeft, 700, 847, 'd', 701},
                      DriveCase{"LeftRefusedAt146", TankSide::kLeft, 701, 847, 'd', 701},
                      DriveCase{"RightApproachesFrom147", TankSide::kRight, 700, 847, 'a', 846},
                      DriveCase{"RightRefusedAt146", TankSide::kRight, 700, 846, 'a', 846}),
    [](const auto& info) { return std::string(info.param.name); });

struct ColumnCase {
  const char* name;
  TankSide side;
  int tree, house;   // obstacle pixels painted into the front column's 60 ground rows
  bool outsideRows;  // plus obstacle pixels just above and below those rows
  bool moves;
  int bottom = 600;  // the lowest painted row; the others follow every third row upwards
};

class FrontColumn : public MovementTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(FrontColumn, TenObstaclePixelsBlock) {
  const ColumnCase& c = GetParam();
  StartMatch();
  TurnOf(c.side);
  // The test reads the back buffer as the last redraw left it: paint straight into it.
  const int column = c.side == TankSide::kLeft ? left().m_nX + 30 : right().m_nX - 40;
  int y = c.bottom;
  for (int i = 0; i < c.tree; ++i, y -= 3) doc().m_dcBack.SetPixel(column, y, 0x009900);
  for (int i = 0; i < c.house; ++i, y -= 3) doc().m_dcBack.SetPixel(column, y, 0xC0C0C0);
  ASSERT_GE(y + 3, 541) << "every painted pixel lies in the 60 rows";
  if (c.outsideRows) {
    for (int row : {540, 539, 601, 602}) doc().m_dcBack.SetPixel(column, row, 0x00FF00);
  }
  const int before = Tank(c.side).m_nX;
  Type(c.side == TankSide::kLeft ? "d" : "a");
  EXPECT_EQ(Tank(c.side).m_nX, c.moves ? before + (c.side == TankSide::kLeft ? 1 : -1) : before);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, FrontColumn,
    ::testing::Values(ColumnCase{"LeftNineTree", TankSide::kLeft, 9, 0, false, true},
                      ColumnCase{"LeftTenTree", TankSide::kLeft, 10, 0, false, false},
                      ColumnCase{"LeftTenMixed", TankSide::kLeft, 4, 6, false, false},
                      ColumnCase{"LeftNineAndOutside", TankSide::kLeft, 5, 4, true, true},
                      ColumnCase{"RightNineHouse", TankSide::kRight, 0, 9, false, true},
                      ColumnCase{"RightTenHouse", TankSide::kRight, 0, 10, false, false},
                      ColumnCase{"RightNineAndOutside", TankSide::kRight, 9, 0, true, true},
                      // The window's top row, 541, counts like the others.
                      ColumnCase{"LeftTenUpToTheTopRow", TankSide::kLeft, 10, 0, false, false, 568},
                      ColumnCase{"RightTenUpToTheTopRow", TankSide::kRight, 3, 7, false, false,
                                 568}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovementTest, TheTreeStopsTheLeftTankUntilAHoleLetsItIn) {
  StartMatch();
  Hold('d', 120);
  const int stop = left().m_nX;
  EXPECT_LT(stop, 120 + 100) << "the tree must stop the tank";
  EXPECT_TRUE(view().IsLeftTankBlocked());

  // A hole through the tree at the height of the ground rows.
  view().PunchHole(Obstacle::kTree, 230, 575, 30);
  Hold('d', 120);
  EXPECT_GT(left().m_nX, stop) << "the hole lets the tank drive on";
  const int front = left().m_nX + 30;
  EXPECT_LT(front, 283) << "the trunk is still whole and stops it";
  // The tank now stands inside the tree's outline: the untouched picture has tree pixels there.
  CBitmap tree;
  tree.LoadBitmap(res::kPicTree);
  int treePixels = 0;
  for (int y = 541; y <= 600; ++y) {
    const COLORREF p = tree.Bits()[static_cast<size_t>(y - 330) * tree.Width() + (front - 200)];
    treePixels += p == 0x009900 || p == 0x00FF00 || p == 0x0969C1 || p == 0x111111;
  }
  EXPECT_GE(treePixels, 10);
}

TEST_F(MovementTest, HeldKeyDrivesOnePixelPerRepeatedCharacterWithARedrawEach) {
  StartMatch();
  Hold('d', 7);
  EXPECT_EQ(left().m_nX, 107);
  EXPECT_EQ(host.Presents().size(), 7u);
  host.ClearRecords();
  Hold('a', 67);  // 7 more than the way back to the edge at 40
  EXPECT_EQ(left().m_nX, 40);
  EXPECT_EQ(host.Presents().size(), 67u);
}

TEST_F(MovementTest, FortyFourPixelsTurnTheWheelMarkersOnceRound) {
  StartMatch();
  Type(std::string(44, 'd'));
  ASSERT_EQ(left().m_nX, 144);
  EXPECT_EQ(left().m_dMark1X, 0.0);
  EXPECT_EQ(left().m_dMark1Y, 5.5);
  EXPECT_EQ(left().m_dMark2X, 0.0);
  EXPECT_EQ(left().m_dMark2Y, 5.5);
  EXPECT_EQ(left().m_nMarkSide, -1);
  // Half-way round the markers stand at the bottom, on the other half of the circle.
  Type(std::string(22, 'd'));
  EXPECT_EQ(left().m_dMark1X, 0.0);
  EXPECT_EQ(left().m_nMarkSide, 1);
}

TEST_F(MovementTest, ThereAndBackLeavesTheMarkersWhereTheyWere) {
  StartMatch();
  TurnOf(TankSide::kRight);
  Type("d");
  EXPECT_EQ(right().m_dMark1X, 0.5);
  Type("a");
  EXPECT_EQ(right().m_nX, 950);
  EXPECT_EQ(right().m_dMark1X, 0.0);
  EXPECT_EQ(right().m_dMark1Y, 5.5);
  EXPECT_EQ(right().m_dMark2X, 0.0);
  EXPECT_EQ(right().m_dMark2Y, 5.5);
  EXPECT_EQ(right().m_nMarkSide, -1);
}

}  // namespace
