// The laser through the "u" key: the fuel it needs and costs, the beam's frames and pauses, the
// reflections off the bars (and the pause before a bar can reflect), and the four endings: the
// other tank, a hole in the house or the tree, or the edge of the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/combat_support.h"
#include "game/laser_model.h"
#include "support/game_fixture.h"
#include "support/played_sounds.h"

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
      const CBitmap& back = SettledBack();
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

  int SleepsOf(uint32_t ms) const {
    return static_cast<int>(std::count(host.Sleeps().begin(), host.Sleeps().end(), ms));
  }

  PresentWatch watch{host};
  std::vector<BeamFrame> frames;
  CBitmap beam_;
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

// Every frame of a shot against the model of the rules: the tail, the bend at a reflection and
// the head of each drawn beam, the pauses, the sounds, and where and how the shot ends.
struct PathCase {
  const char* name;
  TankSide shooter;
  int leftX, rightX;
  int rise;                    // the shooter's barrel rise; its reach follows from it
  bool clearTree, clearHouse;  // take the obstacle out of the beam's way
  int barTop, barBottom;       // a pink bar painted across the upright beam (0: none)
  LaserModel::Ending ending;   // stated by hand, so the model cannot silently agree
  int reflectionsH, reflectionsV;
};

class LaserPath : public LaserTest, public ::testing::WithParamInterface<PathCase> {
 protected:
  void ClearTree() {
    CDC& tree = doc().m_dcTree;
    for (int y = 0; y < tree.Height(); ++y)
      for (int x = 0; x < tree.Width(); ++x) tree.SetPixel(x, y, 0xFFFFFF);
  }
  // The pixels a beam through `points` covers, drawn with the game's own pen on a blank surface
  // just large enough for it; `box` says where that surface lies in the frame.
  CBitmap& BeamPixels(const LaserModel::Polyline& points, CRect& box) {
    box = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (const CPoint& p : points) {
      box.left = std::min(box.left, p.x - 4), box.right = std::max(box.right, p.x + 5);
      box.top = std::min(box.top, p.y - 4), box.bottom = std::max(box.bottom, p.y + 5);
    }
    beam_.CreateBitmap(box.Width(), box.Height(), 0xFFFFFF);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&beam_);
    dc.SelectObject(&doc().m_penLaser);
    dc.MoveTo(points[0].x - box.left, points[0].y - box.top);
    for (size_t i = 1; i < points.size(); ++i)
      dc.LineTo(points[i].x - box.left, points[i].y - box.top);
    dc.DeleteDC();
    return beam_;
  }
  // The labels are drawn over the beam: where they stand, a frame shows no beam.
  std::vector<CRect> LabelBoxes() {
    const CPoint l = doc().m_dcBack.GetTextExtent(left().m_strName);
    const CPoint r = doc().m_dcBack.GetTextExtent(right().m_strName);
    const int lx = left().m_nX - 50, rx = right().m_nX, top = left().m_nY - 80;
    return {{lx, top, lx + l.x, top + l.y}, {rx, top, rx + r.x, top + r.y}};
  }
};

TEST_P(LaserPath, EveryFrameFollowsTheRules) {
  const PathCase& c = GetParam();
  StartMatch("L", "R");
  const bool isLeft = c.shooter == TankSide::kLeft;
  CTank& shooter = isLeft ? left() : right();
  CTank& target = isLeft ? right() : left();
  left().m_nX = c.leftX;
  right().m_nX = c.rightX;
  Level(target);
  shooter.m_nBarrelY = c.rise;
  shooter.m_nBarrelX = static_cast<int>(std::sqrt(2500.0 - c.rise * c.rise));
  doc().m_nTurn = isLeft ? 1 : 0;
  if (c.clearTree) ClearTree();
  if (c.clearHouse) ClearHouse();
  for (int y = c.barTop; c.barTop > 0 && y <= c.barBottom; ++y)
    for (int x = 100; x < 140; ++x) doc().m_dcField.SetPixel(x, y, 0x8020E0);
  const Snapshot treeBefore = Snapshot::Of(doc().m_dcTree);
  const Snapshot houseBefore = Snapshot::Of(doc().m_dcHouse);
  view().ComposeFrame();  // the scene the shot starts from
  view().DrawPlayerLabels();
  host.ClearRecords();

  LaserModel model(shooter, isLeft,
                   {[this](int x, int y) { return Back(x, y); },
                    [this, isLeft](int x, int y) {
                      return isLeft ? view().IsRightTankPixel(x, y) : view().IsLeftTankPixel(x, y);
                    },
                    [this](int x, int y) { return view().IsHousePixel(x, y); },
                    [this](int x, int y) { return view().IsTreePixel(x, y); }});
  const Snapshot smallFlame = FreshPicture(res::kPicBlast1);
  int beamFrames = 0, firstWrongFrame = -1, afterwards = 0, flameMismatches = -1;
  std::vector<int> healthAfterwards;
  watch.onPresent = [&] {
    const CBitmap& back = SettledBack();
    if (model.Expected().empty()) {
      // After the shot: no beam is left in any frame.
      ++afterwards;
      healthAfterwards.push_back(target.m_nHealth);
      int beam = 0;
      for (int i = 0; i < back.Width() * back.Height(); ++i) beam += back.Bits()[i] == kBeam;
      EXPECT_EQ(beam, 0) << "present " << afterwards << " after the last beam frame";
      if (afterwards == 1 && model.ending() == LaserModel::Ending::kTank) {
        // The explosion's first frame: the small flame's top-left 17 x 16 at (x - 9, y - 9).
        flameMismatches = 0;
        for (int j = 0; j < 16; ++j)
          for (int i = 0; i < 17; ++i)
            if (smallFlame.At(i, j) != 0xFFFFFF)
              flameMismatches += host.ViewPixel(model.hitPoint().x - 9 + i,
                                                model.hitPoint().y - 9 + j) != smallFlame.At(i, j);
      }
      return;
    }
    // Pixel by pixel around the expected beam, and no beam pixel anywhere else.
    CRect box;
    const CBitmap& want = BeamPixels(model.Expected(), box);
    const std::vector<CRect> labels = LabelBoxes();
    int wrong = 0;
    for (int y = 0; y < back.Height(); ++y) {
      for (int x = 0; x < back.Width(); ++x) {
        const bool shown = back.Bits()[static_cast<size_t>(y) * back.Width() + x] == kBeam;
        const bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
        if (!shown && !inBox) continue;
        const bool wanted =
            inBox &&
            want.Bits()[static_cast<size_t>(y - box.top) * box.Width() + x - box.left] == kBeam;
        if (wanted == shown) continue;
        wrong += std::none_of(labels.begin(), labels.end(), [&](const CRect& r) {
          return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        });
      }
    }
    if (wrong > 0 && firstWrongFrame < 0) {
      firstWrongFrame = beamFrames;
      std::string points;
      for (const CPoint& p : model.Expected())
        points += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
      ADD_FAILURE() << "frame " << beamFrames + 1 << ": " << wrong
                    << " pixels differ from the beam through" << points;
    }
    ++beamFrames;
    model.Presented();
  };
  Type("u");
  watch.onPresent = nullptr;

  EXPECT_EQ(model.ending(), c.ending);
  EXPECT_EQ(model.horizontalReflections(), c.reflectionsH);
  EXPECT_EQ(model.verticalReflections(), c.reflectionsV);
  EXPECT_EQ(firstWrongFrame, -1);
  EXPECT_EQ(PlayedSoundIds(host), model.sounds());
  EXPECT_EQ(SleepsOf(15), model.frames());
  EXPECT_EQ(doc().m_nTurn, isLeft ? 0 : 1);
  EXPECT_EQ(shooter.m_nFuel, 60);

  const CPoint hit = model.hitPoint();
  switch (c.ending) {
    case LaserModel::Ending::kTank:
      // The laser's order: the explosion shows the old health, the labels come back, then the
      // damage; the first hit earns nothing.
      EXPECT_EQ(target.m_nHealth, 71);
      EXPECT_EQ(healthAfterwards, std::vector<int>(4, 80));
      EXPECT_EQ(flameMismatches, 0);
      EXPECT_EQ(SleepsOf(30), 2);
      break;
    case LaserModel::Ending::kHouse:
    case LaserModel::Ending::kTree: {
      // A white disc of radius 30 around the hit point, cut into the obstacle's own picture.
      const bool house = c.ending == LaserModel::Ending::kHouse;
      const int ox = house ? doc().m_nHouseX : doc().m_nTreeX;
      const int oy = house ? doc().m_nHouseY : doc().m_nTreeY;
      EXPECT_TRUE(Snapshot::Of(house ? doc().m_dcHouse : doc().m_dcTree).pixels ==
                  WithHole(house ? houseBefore : treeBefore, hit.x - ox, hit.y - oy, 30).pixels)
          << "hole around " << hit.x << "," << hit.y;
      EXPECT_TRUE(Snapshot::Of(house ? doc().m_dcTree : doc().m_dcHouse).pixels ==
                  (house ? treeBefore : houseBefore).pixels);
      EXPECT_EQ(afterwards, 1);
      break;
    }
    case LaserModel::Ending::kLeftField:
    case LaserModel::Ending::kRunning:
      EXPECT_EQ(afterwards, 1) << "one redraw removes the beam";
      EXPECT_EQ(target.m_nHealth, 80);
      break;
  }
}

using E = LaserModel::Ending;
INSTANTIATE_TEST_SUITE_P(
    Paths, LaserPath,
    ::testing::Values(
        PathCase{"LeftLevelIntoTree", TankSide::kLeft, 100, 950, 0, false, false, 0, 0, E::kTree, 0,
                 0},
        PathCase{"RightLevelIntoHouse", TankSide::kRight, 100, 950, 0, false, false, 0, 0,
                 E::kHouse, 0, 0},
        PathCase{"LeftIntoRightTank", TankSide::kLeft, 700, 950, 0, false, false, 0, 0, E::kTank, 0,
                 0},
        PathCase{"RightIntoLeftTank", TankSide::kRight, 700, 950, 0, false, false, 0, 0, E::kTank,
                 0, 0},
        PathCase{"LeftOutAtTheRightEdge", TankSide::kLeft, 700, 950, 10, false, false, 0, 0,
                 E::kLeftField, 0, 0},
        PathCase{"LeftUprightOffThePinkBar", TankSide::kLeft, 480, 950, 50, false, true, 0, 0,
                 E::kLeftField, 1, 0},
        PathCase{"RightUprightOffThePinkBar", TankSide::kRight, 300, 525, 50, false, true, 0, 0,
                 E::kLeftField, 1, 0},
        PathCase{"LeftSlantedOffThePinkBar", TankSide::kLeft, 380, 950, 45, true, true, 0, 0,
                 E::kLeftField, 1, 0},
        PathCase{"RightSlantedOffThePinkBar", TankSide::kRight, 100, 800, 45, true, true, 0, 0,
                 E::kLeftField, 1, 0},
        PathCase{"LeftSteepIntoTheBars", TankSide::kLeft, 100, 950, 40, true, true, 0, 0,
                 E::kLeftField, 0, 1},
        PathCase{"RightSteepIntoTheBars", TankSide::kRight, 100, 600, 30, true, true, 0, 0,
                 E::kLeftField, 0, 1},
        PathCase{"LeftPinkBarInFrameThree", TankSide::kLeft, 100, 950, 50, false, false, 452, 458,
                 E::kLeftField, 0, 0},
        PathCase{"LeftRisingIntoTree", TankSide::kLeft, 100, 950, 5, false, false, 0, 0, E::kTree,
                 0, 0},
        PathCase{"RightFallingIntoHouse", TankSide::kRight, 100, 950, -5, false, false,
                 0, 0, E::kHouse, 0, 0},
        // Only the last of the five probe points reaches rows 445 to 447 in frame four.
        PathCase{"LeftPinkBarSeenByTheLastProbePoint", TankSide::kLeft, 100, 950, 50, false, false,
                 445, 447, E::kLeftField, 1, 0},
        PathCase{"LeftPinkBarInFrameFour", TankSide::kLeft, 100, 950, 50, false, false, 436, 442,
                 E::kLeftField, 1, 0}),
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
