// What a hit means: which colours belong to which object, the order of a tank hit's steps for
// the cannon and the laser, holes in the house and the tree (and shells flying through them),
// the piled explosion frames, and how long holes and craters last.
#include <climits>

#include "combat_support.h"

namespace {

// White plays two parts below: in the flame and crater pictures it marks pixels that are not
// drawn, and in an obstacle picture it is what a hole leaves behind.
constexpr COLORREF kWhite = 0xFFFFFF;

enum class Owner { kNone, kLeft, kRight, kHouse, kTree };

}  // namespace

class HitsTest : public CombatTest {
 protected:
  // Asks all four pixel tests instead of stopping at the first match, so a colour claimed by two
  // objects is counted twice and fails the check. The last match would then be the one returned.
  Owner OwnerAt(int x, int y) {
    int found = 0;
    Owner owner = Owner::kNone;
    if (view().IsLeftTankPixel(x, y)) owner = Owner::kLeft, ++found;
    if (view().IsRightTankPixel(x, y)) owner = Owner::kRight, ++found;
    if (view().IsHousePixel(x, y)) owner = Owner::kHouse, ++found;
    if (view().IsTreePixel(x, y)) owner = Owner::kTree, ++found;
    EXPECT_LE(found, 1) << "a colour belongs to one object at most";
    return owner;
  }
};

// --- Pixel tests ---

TEST_F(HitsTest, EveryColourNamesItsOwnerAndNoOther) {
  StartMatch();
  // Each right tank colour is the left one plus 0x010000, for example 0x171717 and 0x181717. The
  // two tanks look alike but must never be mistaken for each other, so the tests have to compare
  // exact values.
  const struct {
    COLORREF colour;
    Owner owner;
  } table[] = {
      {0x003366, Owner::kLeft},
      {0x171717, Owner::kLeft},
      {0x666699, Owner::kLeft},
      {0x669966, Owner::kLeft},
      {0xCCFFCC, Owner::kLeft},
      {0x3366CC, Owner::kLeft},
      {0x013366, Owner::kRight},
      {0x181717, Owner::kRight},
      {0x676699, Owner::kRight},
      {0x679966, Owner::kRight},
      {0xCDFFCC, Owner::kRight},
      {0x3466CC, Owner::kRight},
      {0x222222, Owner::kHouse},
      {0xFFECCC, Owner::kHouse},
      {0x00CCFF, Owner::kHouse},
      {0x0066FF, Owner::kHouse},
      {0xC0C0C0, Owner::kHouse},
      {0x0969C1, Owner::kTree},
      {0x00FF00, Owner::kTree},
      {0x009900, Owner::kTree},
      {0x111111, Owner::kTree},
      // Neighbours of set colours, and the field's own colours, belong to nobody.
      {0x023366, Owner::kNone},
      {0x3366CB, Owner::kNone},
      {0x111112, Owner::kNone},
      {0x222223, Owner::kNone},
      {0xFFFFFF, Owner::kNone},
      {0x000000, Owner::kNone},
      {0xC0DCC0, Owner::kNone},
      {0x8020E0, Owner::kNone},
      {0xC04000, Owner::kNone},
  };
  for (const auto& row : table) {
    // The same pixel of the back buffer is repainted for each row, so only the colour changes from
    // one check to the next and the position cannot influence the answer.
    doc().m_dcBack.SetPixel(500, 100, row.colour);
    EXPECT_EQ(OwnerAt(500, 100), row.owner) << std::hex << row.colour;
  }
}

TEST_F(HitsTest, PointsOutsideTheBackBufferBelongToNobody) {
  StartMatch();
  const int w = doc().m_dcBack.Width(), h = doc().m_dcBack.Height();
  // The corner and outside points below are built from this size, so a different size stops the
  // test here. The last valid pixel is (1034, 638).
  ASSERT_EQ(w, 1035);
  ASSERT_EQ(h, 639);
  // The edge pixels hold a tank colour, so clamping to the edge would show.
  doc().m_dcBack.SetPixel(0, 0, 0x003366);
  doc().m_dcBack.SetPixel(w - 1, h - 1, 0x013366);
  // Both extreme corners must still count as inside. Otherwise a bounds check that is one pixel
  // too tight would pass the loop below unnoticed.
  EXPECT_EQ(OwnerAt(0, 0), Owner::kLeft);
  EXPECT_EQ(OwnerAt(w - 1, h - 1), Owner::kRight);
  // These points lie one step past each edge, such as (1035, 638), or at the ends of the int
  // range, where a bounds check that does arithmetic on the coordinate could overflow.
  const int outside[][2] = {{-1, 0},      {0, -1},     {w, h - 1},
                            {w - 1, h},   {-1, -1},    {INT_MIN, INT_MIN},
                            {INT_MAX, 0}, {0, INT_MAX}};
  for (const auto& p : outside) EXPECT_EQ(OwnerAt(p[0], p[1]), Owner::kNone) << p[0] << "," << p[1];
}

// --- A tank hit ---

class ScoreHitOrderTest : public HitsTest, public ::testing::WithParamInterface<HitOrder> {};

TEST_P(ScoreHitOrderTest, LaserShowsTheExplosionBeforeTheDamage) {
  const HitOrder order = GetParam();
  StartMatch();
  // The health is sampled at the moment of each present, which turns the order of the steps inside
  // ScoreHit into something the test can compare afterwards.
  std::vector<int> healthAtPresent;
  watch.onPresent = [&] { healthAtPresent.push_back(right().m_nHealth); };
  view().ScoreHit(left(), right(), 930, 590, order);

  EXPECT_EQ(left().m_nHits, 1);
  EXPECT_EQ(right().m_nHealth, 71);
  EXPECT_EQ(PlayedSoundIds(host), std::vector<int>{res::kSndImpact});
  // Three flames need only two pauses. There is none between the last flame and the clean frame.
  EXPECT_EQ(host.Sleeps(), (std::vector<uint32_t>{30, 30}));
  ASSERT_EQ(healthAtPresent.size(), 4u);  // three flames and the clean frame
  // The hit costs 9 points, from 80 to 71. The cannon takes them off before the first flame is
  // presented, while the laser still shows 80 on the clean frame and takes them off after it.
  const int duringExplosion = order == HitOrder::kLaser ? 80 : 71;
  for (int h : healthAtPresent) EXPECT_EQ(h, duringExplosion);
  EXPECT_FALSE(view().m_bGameOver);
}

INSTANTIATE_TEST_SUITE_P(Orders, ScoreHitOrderTest,
                         ::testing::Values(HitOrder::kCannon, HitOrder::kLaser),
                         [](const auto& info) {
                           return info.param == HitOrder::kCannon ? "Cannon" : "Laser";
                         });

TEST_F(HitsTest, ExplosionPilesThreeFlamesOf17By16) {
  StartMatch();
  const int x = 700, y = 300;
  // The untouched frame is the background for every expected picture, so it has to be copied
  // before the explosion draws anything.
  const Snapshot frame = Snapshot::Of(doc().m_dcBack);
  struct Capture {
    uint64_t timeMs;
    std::vector<COLORREF> pixels;
  };
  std::vector<Capture> captures;
  // The watched square runs from (670, 270) to (729, 329). The third flame, the farthest out,
  // starts at (680, 276), so all three fit with a margin in which stray drawing would be noticed.
  const int x0 = x - 30, y0 = y - 30, side = 60;
  watch.onPresent = [&] {
    Capture c{host.NowMs(), {}};
    // Pixels are read from the window, row by row. The comparison below relies on that order when
    // it looks up index j * side + i.
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) c.pixels.push_back(host.ViewPixel(x0 + i, y0 + j));
    captures.push_back(std::move(c));
  };
  const uint64_t start = host.NowMs();
  view().PlayExplosion(x, y);

  ASSERT_EQ(captures.size(), 4u);
  const Snapshot flames[] = {FreshPicture(res::kPicBlast1), FreshPicture(res::kPicBlast2),
                             FreshPicture(res::kPicBlast3)};
  // Distances from the explosion's point to each flame's top left corner. With the point at (700,
  // 300) the flames start at (691, 291), (689, 285) and (680, 276).
  const int offsets[][2] = {{-9, -9}, {-11, -15}, {-20, -24}};
  // The clean frame carries the same time as the third flame, because no pause separates them.
  const uint64_t times[] = {start, start + 30, start + 60, start + 60};
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE("present " + std::to_string(n + 1));
    EXPECT_EQ(captures[n].timeMs, times[n]);
    int mismatches = 0;
    for (int j = 0; j < side; ++j) {
      for (int i = 0; i < side; ++i) {
        const int px = x0 + i, py = y0 + j;
        COLORREF want = frame.At(px, py);
        // Flames pile up: the second present expects flames one and two together, and the third
        // expects all three. A later flame is applied last and so covers an earlier one.
        for (int f = 0; f < 3 && n < 3 && f <= n; ++f) {  // the last present is clean
          const int sx = px - (x + offsets[f][0]), sy = py - (y + offsets[f][1]);
          if (sx < 0 || sy < 0 || sx >= 17 || sy >= 16) continue;
          // A white flame pixel leaves whatever lies beneath it, either an earlier flame or the
          // plain frame.
          if (flames[f].At(sx, sy) != kWhite) want = flames[f].At(sx, sy);
        }
        mismatches += captures[n].pixels[j * side + i] != want;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

// --- Holes ---

struct HoleCase {
  const char* name;
  // Found by gtest through argument lookup, so a failing case is reported by its name and not as
  // raw bytes.
  friend void PrintTo(const HoleCase& c, std::ostream* os) { *os << c.name; }
  Obstacle obstacle;
  int radius;
  bool withRedraw;  // PunchHole; otherwise the disc alone
};

class PunchHoleTest : public HitsTest, public ::testing::WithParamInterface<HoleCase> {};

TEST_P(PunchHoleTest, CutsAWhiteDiscIntoTheObstaclePicture) {
  const HoleCase& c = GetParam();
  StartMatch();
  const bool house = c.obstacle == Obstacle::kHouse;
  // Top left corner of the obstacle's picture on the field. Adding it turns picture coordinates
  // into the field coordinates that the punching methods take.
  const int left = house ? 400 : 200, top = house ? 350 : 330;
  const Snapshot fresh = FreshPicture(house ? res::kPicHouse : res::kPicTree);
  const int cx = fresh.width / 2, cy = fresh.height / 2;
  const Snapshot backBefore = Snapshot::Of(doc().m_dcBack);
  if (c.withRedraw) {
    view().PunchHole(c.obstacle, left + cx, top + cy, c.radius);
  } else {
    view().PunchHoleDisc(c.obstacle, left + cx, top + cy, c.radius);
  }
  const CDC& surface = house ? doc().m_dcHouse : doc().m_dcTree;
  int inside = 0;
  for (int y = 0; y < fresh.height; ++y) {
    for (int x = 0; x < fresh.width; ++x) {
      const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      // The rim is left unchecked, since the exact rounding of the circle is not part of the rule.
      // For radius 20, squared distances up to 324 must be white and those from 441 upwards must
      // be untouched.
      if (d2 <= (c.radius - 2) * (c.radius - 2)) {
        EXPECT_EQ(surface.GetPixel(x, y), kWhite) << x << "," << y;
        ++inside;
      } else if (d2 >= (c.radius + 1) * (c.radius + 1)) {
        EXPECT_EQ(surface.GetPixel(x, y), fresh.At(x, y)) << x << "," << y;
      }
    }
  }
  // Guards against a loop that never reached the inner disc and so proved nothing.
  EXPECT_GT(inside, 0);
  EXPECT_EQ(PlayedSoundIds(host), std::vector<int>{res::kSndImpact});
  if (c.withRedraw) {
    EXPECT_FALSE(host.Presents().empty());
    // The next frame shows the field through the hole.
    EXPECT_EQ(Back(left + cx, top + cy), FreshPicture(res::kPicField).At(left + cx, top + cy));
  } else {
    // The disc alone changes only the obstacle's picture. The back buffer keeps its old pixel at
    // the centre and nothing is presented, so the caller has to redraw.
    EXPECT_TRUE(host.Presents().empty());
    EXPECT_EQ(Back(left + cx, top + cy), backBefore.At(left + cx, top + cy));
  }
}

INSTANTIATE_TEST_SUITE_P(Obstacles, PunchHoleTest,
                         ::testing::Values(HoleCase{"HouseCannon", Obstacle::kHouse, 20, true},
                                           HoleCase{"TreeCannon", Obstacle::kTree, 20, true},
                                           HoleCase{"HouseDiscOnly", Obstacle::kHouse, 40, false},
                                           HoleCase{"TreeDiscOnly", Obstacle::kTree, 40, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class ShellThroughHoleTest : public HitsTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(ShellThroughHoleTest, ASecondShellPassesWhereTheFirstPunchedAHole) {
  const Outcome obstacle = GetParam();
  StartMatch();
  const Shot shot = FindShot(TankSide::kLeft, obstacle);
  ASSERT_TRUE(shot);
  const bool house = obstacle == Outcome::kHouse;
  // Copied before the shot, so the expected picture is this one plus a single hole, with every
  // other pixel compared as well.
  const Snapshot before = Snapshot::Of(house ? doc().m_dcHouse : doc().m_dcTree);
  Fire(TankSide::kLeft, shot);
  // The globals hold where the latest shell ended and the next shot overwrites them, so the point
  // is kept here.
  const ShellPoint hole{g_nShellX, g_nShellY};
  // The cannon's hole: radius 20 around the point the shell reached, and nothing else.
  const int ox = house ? 400 : 200, oy = house ? 350 : 330;
  EXPECT_TRUE(Snapshot::Of(house ? doc().m_dcHouse : doc().m_dcTree).pixels ==
              WithHole(before, hole.x - ox, hole.y - oy, 20).pixels);
  // Striking an obstacle uses up a shot but does not count as a hit, and the opponent keeps the
  // full 80 health.
  EXPECT_EQ(left().m_nShots, 1);
  EXPECT_EQ(left().m_nHits, 0);
  EXPECT_EQ(right().m_nHealth, 80);
  const Snapshot field = FreshPicture(res::kPicField);
  EXPECT_EQ(Back(hole.x, hole.y), field.At(hole.x, hole.y)) << "the field shows through";

  Shoot(1);  // the right player's turn
  // Predicted after the hole exists and before the shell is fired, for the same charge as the
  // first shot.
  const Prediction second = Predict(TankSide::kLeft, shot.charge);
  WatchSteps();
  Fire(TankSide::kLeft, shot);
  const std::vector<StepRecord> seen = DistinctSteps();
  // One recorded step must satisfy both conditions: the shell stands exactly at the hole's point,
  // and the window shows the ball picture's pixel (7, 7) there. This proves the shell was drawn
  // and not merely computed.
  const bool passed = std::any_of(seen.begin(), seen.end(), [&](const StepRecord& r) {
    return r.shell == hole && r.windowAtShell == doc().m_dcBall.GetPixel(7, 7);
  });
  EXPECT_TRUE(passed) << "the shell is drawn at the hole and flies on";
  EXPECT_NE((ShellPoint{g_nShellX, g_nShellY}), hole);
  EXPECT_EQ((ShellPoint{g_nShellX, g_nShellY}), second.End());
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ShellThroughHoleTest,
                         ::testing::Values(Outcome::kHouse, Outcome::kTree), [](const auto& info) {
                           return info.param == Outcome::kHouse ? "House" : "Tree";
                         });

TEST_F(HitsTest, HolesAndCratersLastUntilTheNextMatch) {
  StartMatch();
  // Both shots are searched for before either is fired, while the house and the tree are whole.
  // The left player fires them in separate turns, with a shot from the right in between.
  const Shot houseShot = FindShot(TankSide::kLeft, Outcome::kHouse);
  const Shot treeShot = FindShot(TankSide::kLeft, Outcome::kTree);
  ASSERT_TRUE(houseShot);
  ASSERT_TRUE(treeShot);
  Fire(TankSide::kLeft, houseShot);
  const ShellPoint houseHole{g_nShellX, g_nShellY};
  Shoot(1);  // right: a crater by its own tank
  const ShellPoint crater{g_nShellX, g_nShellY};
  Fire(TankSide::kLeft, treeShot);
  const ShellPoint treeHole{g_nShellX, g_nShellY};
  Shoot(1);
  Shoot(1);  // more frames; nothing of the above goes away
  Shoot(1);

  const Snapshot craterPicture = FreshPicture(res::kPicCrater);
  // The crater is looked for in the field picture itself, not in a finished frame, because that is
  // where it must be stamped to survive redrawing. Its corner lies 10 left of and 20 above the
  // landing point, and white pixels are skipped.
  auto craterVisible = [&] {
    for (int y = 0; y < craterPicture.height; ++y)
      for (int x = 0; x < craterPicture.width; ++x)
        if (craterPicture.At(x, y) != kWhite &&
            doc().m_dcField.GetPixel(crater.x - 10 + x, crater.y - 20 + y) !=
                craterPicture.At(x, y))
          return false;
    return true;
  };
  EXPECT_TRUE(craterVisible());
  EXPECT_EQ(doc().m_dcHouse.GetPixel(houseHole.x - 400, houseHole.y - 350), kWhite);
  EXPECT_EQ(doc().m_dcTree.GetPixel(treeHole.x - 200, treeHole.y - 330), kWhite);
  // The pixel tests must agree with the picture: where the hole is, the frame no longer counts as
  // house or tree, so a shell can pass.
  EXPECT_FALSE(view().IsHousePixel(houseHole.x, houseHole.y));
  EXPECT_FALSE(view().IsTreePixel(treeHole.x, treeHole.y));

  host.PostCommand(res::ID_FILE_NEW);
  // The names are scripted before Run, which handles the queued command and needs the answers at
  // hand when the new match asks for them.
  ScriptNames("Neu", "Nou");
  ASSERT_FALSE(Run().has_value());
  // Confirms that the new match really began. Without this, a command that was ignored would show
  // up only as puzzling picture differences below.
  ASSERT_EQ(left().GetName(), "Neu");
  const struct {
    const CDC& surface;
    int id;
  } whole[] = {{doc().m_dcHouse, res::kPicHouse},
               {doc().m_dcTree, res::kPicTree},
               {doc().m_dcField, res::kPicField}};
  for (const auto& w : whole) {
    const Snapshot fresh = FreshPicture(w.id);
    const Snapshot now = Snapshot::Of(w.surface);
    EXPECT_TRUE(now.pixels == fresh.pixels) << "picture " << w.id << " is loaded afresh";
  }
  // The old hole points are solid again in the frame too, not just in the reloaded pictures.
  EXPECT_TRUE(view().IsHousePixel(houseHole.x, houseHole.y));
  EXPECT_TRUE(view().IsTreePixel(treeHole.x, treeHole.y));
}
