// The sprites' contract with the game: exact sizes, the exact palettes the pixel hit tests rely
// on, no colour of one object inside another's picture, exact see-through colours, and the
// parts of the pictures the game actually shows (the half rings, the flames' corners, the gauge
// strips inside their frames).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/picture.h"
#include "resources/pictures/painters.h"
#include "resources/resource_ids.h"

namespace {

using ColorSet = std::set<uint32_t>;

const ColorSet kLeftTank = {0x003366, 0x171717, 0x666699, 0x669966, 0xCCFFCC, 0x3366CC};
const ColorSet kRightTank = {0x013366, 0x181717, 0x676699, 0x679966, 0xCDFFCC, 0x3466CC};
const ColorSet kHouse = {0x222222, 0xFFECCC, 0x00CCFF, 0x0066FF, 0xC0C0C0};
const ColorSet kTree = {0x0969C1, 0x00FF00, 0x009900, 0x111111};
// Read back by the laser (its beam and mirror bars) or written by the name labels.
const ColorSet kScreenColors = {0xC00000, 0x8020E0, 0xC04000, 0x7800C8,
                                0x00E7DC, 0xFFFFFA, 0x5A5A32};

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0x00FFFF;

const res::Picture& Pic(int id) {
  const res::Picture* p = res::FindPicture(id);
  EXPECT_NE(p, nullptr) << "picture " << id;
  static const res::Picture empty;
  return p ? *p : empty;
}

ColorSet Colors(const res::Picture& p) {
  return ColorSet(p.pixels.begin(), p.pixels.end());
}

ColorSet Union(std::initializer_list<const ColorSet*> sets) {
  ColorSet all;
  for (const ColorSet* s : sets) all.insert(s->begin(), s->end());
  return all;
}

std::string Hex(uint32_t c) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%06X", c);
  return buf;
}

bool InAnySet(uint32_t c) {
  return kLeftTank.count(c) || kRightTank.count(c) || kHouse.count(c) || kTree.count(c);
}

struct Sized {
  int id, width, height;
};

TEST(SpritePictures, HaveTheirExactSizesAndPaintTheSameEveryTime) {
  const std::vector<Sized> table = {
      {res::kPicBack, 1035, 639},
      {res::kPicSnapshot, 1035, 639},
      {res::kPicGaugeFrameLeft, 205, 29},
      {res::kPicGaugeFrameRight, 205, 29},
      {res::kPicGaugeLeft, 197, 25},
      {res::kPicGaugeRight, 205, 29},
      {res::kPicCrater, 38, 42},
      {res::kPicBlast1, 19, 19},
      {res::kPicBlast2, 23, 31},
      {res::kPicBlast3, 43, 48},
      {res::kPicHouse, 238, 317},
      {res::kPicTree, 181, 321},
      {res::kPicCardOff, 54, 64},
      {res::kPicCardOn, 54, 64},
      {res::kPicRing, 80, 80},
      {res::kPicHealthRing, 80, 80},
      {res::kPicFuelRing, 80, 80},
      {res::kPicTankLeft, 71, 51},
      {res::kPicTankRight, 71, 51},
      {res::kPicBall, 14, 14},
      {res::kPicFireball, 10, 10},
      {res::kPicUfo, 104, 50},
      {res::kPicAbout, 32, 32},
  };
  for (const Sized& s : table) {
    const res::Picture& p = Pic(s.id);
    EXPECT_EQ(p.width, s.width) << "picture " << s.id;
    EXPECT_EQ(p.height, s.height) << "picture " << s.id;
    // A canvas of one colour keeps only the colour.
    const size_t size = p.fill ? 0 : static_cast<size_t>(s.width) * s.height;
    EXPECT_EQ(p.pixels.size(), size) << "picture " << s.id;
  }
  // Painting again gives the same pixels: nothing depends on time or global state.
  EXPECT_EQ(res::paint::House().pixels, Pic(res::kPicHouse).pixels);
  EXPECT_EQ(res::paint::Tree().pixels, Pic(res::kPicTree).pixels);
  EXPECT_EQ(res::paint::Blast3().pixels, Pic(res::kPicBlast3).pixels);
  EXPECT_EQ(res::paint::CardOn().pixels, Pic(res::kPicCardOn).pixels);
}

// Pictures limited to exact colours: every colour is allowed, every object colour is used.
TEST(SpritePictures, HouseAndTankHullsHoldExactlyTheirOwnColours) {
  struct Case {
    int id;
    ColorSet own;
  };
  const std::vector<Case> cases = {
      {res::kPicHouse, kHouse},
      {res::kPicTankLeft, {0x3366CC, 0x669966, 0xCCFFCC, 0x666699}},
      {res::kPicTankRight, {0x3466CC, 0x679966, 0xCDFFCC, 0x676699}},
  };
  for (const Case& c : cases) {
    ColorSet expected = c.own;
    expected.insert(kWhite);
    EXPECT_EQ(Colors(Pic(c.id)), expected) << "picture " << c.id;
  }
}

TEST(SpritePictures, RightHullIsTheLeftDrawingInTheRightTanksColours) {
  const std::map<uint32_t, uint32_t> toRight = {{0x3366CC, 0x3466CC},
                                                {0x669966, 0x679966},
                                                {0xCCFFCC, 0xCDFFCC},
                                                {0x666699, 0x676699},
                                                {kWhite, kWhite}};
  const res::Picture& left = Pic(res::kPicTankLeft);
  const res::Picture& right = Pic(res::kPicTankRight);
  ASSERT_EQ(left.pixels.size(), right.pixels.size());
  for (size_t i = 0; i < left.pixels.size(); ++i)
    ASSERT_EQ(toRight.at(left.pixels[i]), right.pixels[i]) << "pixel " << i;
}

TEST(SpritePictures, HullSitsWhereTheWheelsAndBarrelsMeetIt) {
  const res::Picture& hull = Pic(res::kPicTankLeft);
  // The barrels pivot at (60, 10) for the left tank and (15, 10) for the right: both on the hull.
  EXPECT_NE(hull.At(60, 10), kWhite);
  EXPECT_NE(hull.At(15, 10), kWhite);
  // The base runs along the foot between the wheels (centres (20, 50) and (60, 50), radius 10).
  for (int x = 30; x <= 50; ++x) EXPECT_NE(hull.At(x, 45), kWhite) << "x " << x;
}

TEST(SpritePictures, TreeHoldsItsThreeColoursAndAFewNearBlackOutlinePixels) {
  const res::Picture& tree = Pic(res::kPicTree);
  const ColorSet painted = {0x0969C1, 0x00FF00, 0x009900};
  size_t opaque = 0, outline = 0;
  for (uint32_t c : tree.pixels) {
    if (c == kWhite) continue;
    ++opaque;
    if (painted.count(c)) continue;
    ++outline;
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    ASSERT_LE(std::max({r, g, b}), 0x10) << "not near-black: " << Hex(c);
    ASSERT_FALSE(InAnySet(c)) << Hex(c);
  }
  const ColorSet colors = Colors(tree);
  for (uint32_t c : painted) EXPECT_TRUE(colors.count(c)) << Hex(c);
  EXPECT_FALSE(colors.count(0x111111));
  EXPECT_GT(outline, 0u);
  EXPECT_LT(outline * 20, opaque) << "outline pixels should be few";
}

// No picture drawn over the field during play carries another object's tested colour, nor a
// colour the laser or the labels put on the screen.
TEST(SpritePictures, NoPlaySpriteCarriesAnotherObjectsColours) {
  const ColorSet objects = Union({&kLeftTank, &kRightTank, &kHouse, &kTree});
  auto allBut = [&](const ColorSet& own) {
    ColorSet banned = Union({&objects, &kScreenColors});
    for (uint32_t c : own) banned.erase(c);
    return banned;
  };
  ColorSet gaugeLeftBanned = allBut({});
  gaugeLeftBanned.erase(0x669966);  // the left gauge fill shares the left tank's turret green
  const std::vector<std::pair<int, ColorSet>> table = {
      {res::kPicHouse, allBut(kHouse)},
      {res::kPicTree, allBut(kTree)},
      {res::kPicTankLeft, allBut(kLeftTank)},
      {res::kPicTankRight, allBut(kRightTank)},
      {res::kPicCardOff, allBut({})},
      {res::kPicCardOn, allBut({})},
      {res::kPicRing, allBut({})},
      {res::kPicHealthRing, allBut({})},
      {res::kPicFuelRing, allBut({})},
      {res::kPicGaugeFrameLeft, allBut({})},
      {res::kPicGaugeFrameRight, allBut({})},
      {res::kPicGaugeLeft, gaugeLeftBanned},
      {res::kPicGaugeRight, allBut({})},
      {res::kPicBall, allBut({})},
      {res::kPicCrater, allBut({})},
      {res::kPicBlast1, allBut({})},
      {res::kPicBlast2, allBut({})},
      {res::kPicBlast3, allBut({})},
      {res::kPicFireball, allBut({})},
      {res::kPicUfo, allBut({})},
  };
  for (const auto& [id, banned] : table) {
    const ColorSet colors = Colors(Pic(id));
    for (uint32_t c : banned)
      EXPECT_FALSE(colors.count(c)) << "picture " << id << " has " << Hex(c);
  }
}

// See-through pixels are exactly the transparent colour: the corners of every sprite are, and
// no pixel is a near miss that would show as a speck of almost-white (or almost-yellow).
TEST(SpritePictures, SeeThroughPixelsAreExactlyTheTransparentColour) {
  const std::vector<std::pair<int, uint32_t>> table = {
      {res::kPicHouse, kWhite},
      {res::kPicTree, kWhite},
      {res::kPicTankLeft, kWhite},
      {res::kPicTankRight, kWhite},
      {res::kPicCardOff, kWhite},
      {res::kPicCardOn, kWhite},
      {res::kPicRing, kWhite},
      {res::kPicHealthRing, kWhite},
      {res::kPicFuelRing, kWhite},
      {res::kPicGaugeFrameLeft, kWhite},
      {res::kPicGaugeFrameRight, kWhite},
      {res::kPicGaugeLeft, kWhite},
      {res::kPicGaugeRight, kWhite},
      {res::kPicCrater, kWhite},
      {res::kPicBlast1, kWhite},
      {res::kPicBlast2, kWhite},
      {res::kPicBlast3, kWhite},
      {res::kPicFireball, kWhite},
      {res::kPicUfo, kWhite},
      {res::kPicBall, kYellow},
  };
  for (const auto& [id, clear] : table) {
    const res::Picture& p = Pic(id);
    if (id != res::kPicTree && id != res::kPicHouse && id != res::kPicFireball) {
      // (The house and tree run off the bottom of the field; the fireball is a full disc.)
      for (auto [x, y] :
           {std::pair{0, 0}, {p.width - 1, 0}, {0, p.height - 1}, {p.width - 1, p.height - 1}})
        EXPECT_EQ(p.At(x, y), clear) << "picture " << id << " corner " << x << "," << y;
    } else {
      EXPECT_EQ(p.At(0, 0), clear) << "picture " << id;
    }
    for (uint32_t c : p.pixels) {
      if (c == clear) continue;
      bool near = true;
      for (int shift : {0, 8, 16})
        near = near && std::abs(static_cast<int>((c >> shift) & 0xFF) -
                                static_cast<int>((clear >> shift) & 0xFF)) <= 3;
      ASSERT_FALSE(near) << "picture " << id << " has a near-transparent " << Hex(c);
    }
  }
  // The ball itself is opaque where it is: its middle is not yellow.
  EXPECT_NE(Pic(res::kPicBall).At(7, 7), kYellow);
}

TEST(SpritePictures, HouseDoorShowsAboveTheFieldsBottomEdge) {
  // The house stands at y 350 on a 639-row field, so only rows 0 to 288 are ever seen.
  const res::Picture& house = Pic(res::kPicHouse);
  int doorRows = 0;
  for (int y = 0; y <= 288; ++y) {
    int yellow = 0;
    for (int x = 0; x < house.width; ++x) yellow += house.At(x, y) == 0x00CCFF;
    doorRows += yellow >= 10;
  }
  EXPECT_GE(doorRows, 40);
}

// Each half ring is white on the other side and lies wholly over the badge's painted pixels.
TEST(SpritePictures, HalfRingsCoverOnlyTheirHalfOfTheBadge) {
  const res::Picture& badge = Pic(res::kPicRing);
  struct Case {
    int id;
    bool left;
  };
  for (const Case& c : {Case{res::kPicHealthRing, true}, Case{res::kPicFuelRing, false}}) {
    const res::Picture& half = Pic(c.id);
    int painted = 0, firstRow = 80;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        if (half.At(x, y) == kWhite) continue;
        ++painted;
        firstRow = std::min(firstRow, y);
        ASSERT_EQ(x < 40, c.left) << "picture " << c.id << " at " << x << "," << y;
        ASSERT_NE(badge.At(x, y), kWhite) << "picture " << c.id << " off the badge at " << x;
      }
    EXPECT_GT(painted, 500) << "picture " << c.id;
    // A low health or fuel value still shows a sliver at the top.
    EXPECT_LE(firstRow, 6) << "picture " << c.id;
  }
  // The badge's two halves differ (a heart on one side, the fuel sign on the other).
  int different = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 40; ++x) different += badge.At(x, y) != badge.At(79 - x, y);
  EXPECT_GT(different, 100);
}

TEST(SpritePictures, EachFlameFillsTheCornerTheGameShows) {
  for (int id : {res::kPicBlast1, res::kPicBlast2, res::kPicBlast3}) {
    const res::Picture& p = Pic(id);
    int flame = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 17; ++x) flame += p.At(x, y) != kWhite;
    EXPECT_GE(flame, 17 * 16 / 4) << "picture " << id;
  }
  // Three different flames, not one picture three times.
  EXPECT_NE(Colors(Pic(res::kPicBlast1)), Colors(Pic(res::kPicBlast2)));
  EXPECT_NE(Colors(Pic(res::kPicBlast2)), Colors(Pic(res::kPicBlast3)));
}

// A strip of the gauge fill, drawn where the game draws it, stays inside the frame's hollow.
TEST(SpritePictures, GaugeStripsStayInsideTheirFrames) {
  const res::Picture& frameLeft = Pic(res::kPicGaugeFrameLeft);
  const res::Picture& frameRight = Pic(res::kPicGaugeFrameRight);
  struct Case {
    int fill;
    const res::Picture* frame;
    int offset;  // frame column = fill column + offset
  };
  // Left: frame at x 10, fill at x 14. Right: frame at x 800, fill column p at x 803 + p.
  for (const Case& c :
       {Case{res::kPicGaugeLeft, &frameLeft, 4}, Case{res::kPicGaugeRight, &frameRight, 3}}) {
    const res::Picture& fill = Pic(c.fill);
    int painted = 0;
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < fill.width; ++x) {
        if (fill.At(x, y) == kWhite) continue;
        ++painted;
        const int fx = x + c.offset;
        ASSERT_LT(fx, c.frame->width) << "picture " << c.fill;
        ASSERT_EQ(c.frame->At(fx, y), kWhite) << "picture " << c.fill << " covers the frame";
        bool rimLeft = false, rimRight = false;
        for (int k = 0; k < fx; ++k) rimLeft = rimLeft || c.frame->At(k, y) != kWhite;
        for (int k = fx + 1; k < c.frame->width; ++k)
          rimRight = rimRight || c.frame->At(k, y) != kWhite;
        ASSERT_TRUE(rimLeft && rimRight) << "picture " << c.fill << " outside the frame";
      }
    EXPECT_GT(painted, 150 * 15) << "picture " << c.fill;
  }
  // The frames are mirror images, and so are the fills: lighter at the far end.
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 205; ++x)
      ASSERT_EQ(frameRight.At(x, y), frameLeft.At(204 - x, y)) << x << "," << y;
  auto green = [](const res::Picture& p, int x) { return (p.At(x, 12) >> 8) & 0xFF; };
  const res::Picture& left = Pic(res::kPicGaugeLeft);
  const res::Picture& right = Pic(res::kPicGaugeRight);
  EXPECT_GT(green(left, 10), green(left, 180));
  EXPECT_GT(green(right, 190), green(right, 20));
  // The first charge already shows on the left.
  EXPECT_NE(left.At(0, 12), kWhite);
}

}  // namespace
