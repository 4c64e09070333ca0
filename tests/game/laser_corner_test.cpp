// The laser grazing a corner of the block of flats, for both tanks. The hit tests read the pixel
// at the head rounded up, so the corner nearer the shooter is seen from up to a pixel before it
// and the far one only up to its own edge; the left tank looks at the head and four steps back,
// the right tank at the head alone, every fifth step, and passes a corner the left would burn.
// The house is a 40 x 40 block of one of its colours at the picture's top-left, moved by the
// house's position, with the tree out of the way; every beam rises along a barrel of (40, 30),
// one step of (8/3, 2) pixels, with its rows whole numbers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/combat_support.h"
#include "support/game_fixture.h"
#include "support/played_sounds.h"

namespace {

constexpr int kBlock = 40;
constexpr COLORREF kConcrete = 0xC0C0C0;  // one of the house's hit colours

struct CornerCase {
  const char* name;
  TankSide shooter;
  int blockX, blockY;  // the block's top-left corner on the field
  bool burns;          // false: the beam passes and leaves the field
  int tipX, tipY;      // where the beam stops: the centre of the hole
};

void PrintTo(const CornerCase& c, std::ostream* os) {
  *os << c.name;
}

class LaserCorner : public GameTest, public ::testing::WithParamInterface<CornerCase> {
 protected:
  static void Whiten(CDC& surface) {
    for (int y = 0; y < surface.Height(); ++y)
      for (int x = 0; x < surface.Width(); ++x) surface.SetPixel(x, y, 0xFFFFFF);
  }
};

TEST_P(LaserCorner, BurnsOrPassesAtThePixelEdge) {
  const CornerCase& c = GetParam();
  StartMatch();
  const bool isLeft = c.shooter == TankSide::kLeft;
  // The left beam starts at (360, 520), the right one at (885, 520), mirror images.
  left().m_nX = 300;
  right().m_nX = 950;
  CTank& shooter = isLeft ? left() : right();
  shooter.m_nBarrelX = 40, shooter.m_nBarrelY = 30;
  doc().m_nTurn = isLeft ? 1 : 0;
  Whiten(doc().m_dcTree);
  Whiten(doc().m_dcHouse);
  for (int y = 0; y < kBlock; ++y)
    for (int x = 0; x < kBlock; ++x) doc().m_dcHouse.SetPixel(x, y, kConcrete);
  doc().m_nHouseX = c.blockX;
  doc().m_nHouseY = c.blockY;
  const Snapshot before = Snapshot::Of(doc().m_dcHouse);

  Type("u");

  const Snapshot after = Snapshot::Of(doc().m_dcHouse);
  if (c.burns) {
    EXPECT_EQ(PlayedSoundIds(host), (std::vector<int>{res::kSndLaser, res::kSndImpact}));
    EXPECT_TRUE(after.pixels == WithHole(before, c.tipX - c.blockX, c.tipY - c.blockY, 30).pixels)
        << "no hole of radius 30 around " << c.tipX << ", " << c.tipY;
  } else {
    EXPECT_EQ(PlayedSoundIds(host), std::vector<int>{res::kSndLaser});
    EXPECT_TRUE(after.pixels == before.pixels) << "the house was burnt";
  }
  EXPECT_EQ(left().m_nHealth, 80);
  EXPECT_EQ(right().m_nHealth, 80);
  EXPECT_EQ(shooter.m_nFuel, 60);
  EXPECT_EQ(doc().m_nTurn, isLeft ? 0 : 1);
}

// The points read in the first frame: the left tank's steps 6 to 10, up to (386.67, 500) read
// as (387, 500); the right tank's step 10 only, (858.33, 500) read as (859, 500). Step 11 of the
// right beam, (855.67, 498), falls between its tests at steps 10 and 15.
INSTANTIATE_TEST_SUITE_P(
    Corners, LaserCorner,
    ::testing::Values(
        // The near corner (top-left) is the pixel the head rounds up to.
        CornerCase{"LeftNearCornerTouched", TankSide::kLeft, 387, 500, true, 387, 500},
        CornerCase{"LeftNearCornerOneColumnOff", TankSide::kLeft, 388, 500, false, 0, 0},
        // The far corner (bottom-right) on the head's own column burns; one column short of it
        // the rounded-up head has passed it.
        CornerCase{"LeftFarCornerTouched", TankSide::kLeft, 348, 461, true, 387, 500},
        CornerCase{"LeftFarCornerOneColumnShort", TankSide::kLeft, 347, 461, false, 0, 0},
        // Seen by the fourth point back in the second frame: the hole lies at the head.
        CornerCase{"LeftCornerBehindTheHead", TankSide::kLeft, 389, 498, true, 400, 490},
        CornerCase{"LeftSquarely", TankSide::kLeft, 420, 440, true, 427, 470},
        // The near corner of a leftward beam is the block's top-right.
        CornerCase{"RightNearCornerAtTheHead", TankSide::kRight, 820, 500, true, 859, 500},
        CornerCase{"RightNearCornerOneColumnOff", TankSide::kRight, 819, 500, false, 0, 0},
        // The mirror image of LeftCornerBehindTheHead: the right tank never looks there.
        CornerCase{"RightCornerBetweenHeads", TankSide::kRight, 817, 498, false, 0, 0},
        // The far corner (bottom-left) on the rounded-up head's column burns, one further
        // column does not.
        CornerCase{"RightFarCornerTouched", TankSide::kRight, 859, 461, true, 859, 500},
        CornerCase{"RightFarCornerOneColumnOff", TankSide::kRight, 860, 461, false, 0, 0},
        CornerCase{"RightSquarely", TankSide::kRight, 786, 440, true, 819, 470}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
