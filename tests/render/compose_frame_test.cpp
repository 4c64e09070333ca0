// The composed frame of a match, read back pixel by pixel: the tanks in exactly their own colour
// sets and at their exact places, the obstacles and status pictures with their see-through white
// skipped, the drawing order, and the copy of the back buffer to the window.
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "render/pixel_helpers.h"
#include "support/game_fixture.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

struct TankColours {
  COLORREF wheel, outline, hub, barrel;
  std::set<COLORREF> all;  // hull and pens together: what the hit tests know as this tank
};
const TankColours kSetA{0x669966,
                        0x003366,
                        0x171717,
                        0x171717,
                        {0x003366, 0x171717, 0x666699, 0x669966, 0xCCFFCC, 0x3366CC}};
// Each colour is that of kSetA with its blue part, the high byte of a COLORREF, one step up:
// 0x669966 becomes 0x679966. The tanks look alike, yet an exact pixel value tells which one it
// belongs to.
const TankColours kSetB{0x679966,
                        0x013366,
                        0x181717,
                        0x181717,
                        {0x013366, 0x181717, 0x676699, 0x679966, 0xCDFFCC, 0x3466CC}};

// Starts a match before each test and gives access to both tanks, their colour sets and the two
// bitmaps that the tests compare: the back buffer and the field behind it.
class ComposeFrameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartMatch();
  }

  CTank& Tank(TankSide side) { return side == TankSide::kLeft ? left() : right(); }
  const TankColours& Colours(TankSide side) { return side == TankSide::kLeft ? kSetA : kSetB; }
  const CBitmap& BackBits() { return SettledBack(); }
  const CBitmap& FieldBits() { return doc().m_bmpField; }

  // The start and end of both barrel lines of a tank as they stand.
  struct Line {
    int x0, y0, x1, y1;
  };
  // Screen y grows downwards, so a positive barrel y is subtracted to point up. For the left tank
  // with barrel (14, 48) the first line runs from (x+20, y-50) to (x+34, y-98). The right tank
  // subtracts barrel x as well, because it faces left.
  std::vector<Line> BarrelLines(TankSide side) {
    const CTank& t = Tank(side);
    const int x = t.m_nX, y = t.m_nY, bx = t.m_nBarrelX, by = t.m_nBarrelY;
    if (side == TankSide::kLeft) {
      return {{x + 20, y - 50, x + 20 + bx, y - 50 - by},
              {x + 23, y - 47, x + 23 + bx, y - 47 - by}};
    }
    return {{x - 25, y - 50, x - 25 - bx, y - 50 - by}, {x - 28, y - 47, x - 28 - bx, y - 47 - by}};
  }

  // Every pixel of the line that lies exactly on the ideal line, from the start up to (not
  // including) the end: any line algorithm must set these.
  static std::vector<CPoint> LatticePoints(const Line& l) {
    // The greatest common divisor is the number of equal whole-pixel steps on the line. For (14,
    // -48) it is 2, giving the start and the point (7, -24) from it; for a vertical line of 50 it
    // gives 50 points. A line of no length gives 0 steps, so the loop does not divide by zero.
    const int dx = l.x1 - l.x0, dy = l.y1 - l.y0;
    const int steps = std::gcd(std::abs(dx), std::abs(dy));
    std::vector<CPoint> points;
    for (int k = 0; k < steps; ++k)
      points.push_back({l.x0 + dx / steps * k, l.y0 + dy / steps * k});
    return points;
  }
};

const TankSide kSides[] = {TankSide::kLeft, TankSide::kRight};
const char* Name(TankSide side) {
  return side == TankSide::kLeft ? "left" : "right";
}

TEST_F(ComposeFrameTest, WheelsHubsMarkersAndBarrelOfAFreshTankReadBackInItsOwnSet) {
  view().ComposeFrame();
  for (TankSide side : kSides) {
    SCOPED_TRACE(Name(side));
    const CTank& t = Tank(side);
    const TankColours& c = Colours(side);
    const int x = t.m_nX, y = t.m_nY;
    struct Probe {
      int dx, dy;
      COLORREF colour;
      const char* what;
    };
    // Offsets are from the tank's (x, y). The left wheel fills the box from (-30, -20) to (-10, 0)
    // with its centre at (-20, -10), and the right wheel is the same 40 pixels further right, so
    // -13 on the left corresponds to +27 on the right.
    const Probe probes[] = {
        {-13, -10, c.wheel, "left wheel fill"},
        {+27, -10, c.wheel, "right wheel fill"},
        {-30, -10, c.outline, "left wheel outline, leftmost"},
        {+10, -10, c.outline, "right wheel outline, leftmost"},
        {-20, -10, c.hub, "left hub centre"},
        {+20, -10, c.hub, "right hub centre"},
        {-25, -10, c.outline, "left hub outline"},
        {+15, -10, c.outline, "right hub outline"},
        // A fresh marker stands straight above its wheel centre: box (x-23, y-18, x-18, y-13).
        {-23, -16, c.outline, "left marker, left edge"},
        {-21, -16, c.hub, "left marker, centre"},
        {-24, -16, c.wheel, "left of the left marker"},
        {-18, -16, c.wheel, "right of the left marker"},
        {-21, -14, c.outline, "left marker, bottom edge"},
        {+17, -16, c.outline, "right marker, left edge"},
        {+19, -16, c.hub, "right marker, centre"},
        {+16, -16, c.wheel, "left of the right marker"},
    };
    for (const Probe& p : probes) {
      EXPECT_EQ(Back(x + p.dx, y + p.dy), p.colour) << p.what;
    }
    for (const Line& line : BarrelLines(side)) {
      // Only points exactly on the ideal line are checked, so the test does not depend on how the
      // drawing rounds the pixels between them.
      for (CPoint point : LatticePoints(line)) {
        EXPECT_EQ(Back(point.x, point.y), c.barrel) << "barrel at " << point.x << ", " << point.y;
      }
    }
  }
}

TEST_F(ComposeFrameTest, HullShowsItsPictureWithItsWhiteSkipped) {
  view().ComposeFrame();
  for (TankSide side : kSides) {
    SCOPED_TRACE(Name(side));
    const res::Picture& hull =
        Pic(side == TankSide::kLeft ? res::kPicTankLeft : res::kPicTankRight);
    ASSERT_EQ(hull.width, 71);
    ASSERT_EQ(hull.height, 51);
    const int x = Tank(side).m_nX, y = Tank(side).m_nY;
    const bool facesRight = side == TankSide::kLeft;
    int mismatches = 0, shown = 0;
    for (int j = 0; j < hull.height; ++j) {
      for (int i = 0; i < hull.width; ++i) {
        // The picture's top left corner belongs at (x-40, y-60), so pixel (40, 50) of the hull
        // falls on (x, y-10).
        const int px = x - 40 + i, py = y - 60 + j;
        // Wheels and barrel can hide the hull in these areas, so they are left out. The wheels
        // take the lowest 20 rows in two spans of 20 columns. The barrel lines start at y-50 and
        // y-47, which the limit y-44 clears with room for the line's width.
        const bool underWheels =
            py >= y - 20 && ((px >= x - 30 && px < x - 10) || (px >= x + 10 && px < x + 30));
        const bool underBarrel = py < y - 44 && (facesRight ? px >= x + 18 : px < x - 22);
        if (underWheels || underBarrel) continue;
        const COLORREF source = hull.At(i, j);
        // White in the picture stands for see-through, so the field must show at that place.
        const COLORREF expected = source == kWhite ? At(FieldBits(), px, py) : source;
        if (source != kWhite) ++shown;
        // Every mismatch is counted but only the first five are printed, which keeps a badly
        // misplaced picture from flooding the output.
        if (Back(px, py) != expected && ++mismatches <= 5) {
          ADD_FAILURE() << "hull pixel " << i << ", " << j << ": 0x" << std::hex << Back(px, py)
                        << " instead of 0x" << expected;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
    // Without this, a picture of nothing but white would pass the comparison above.
    EXPECT_GT(shown, 500) << "the hull is drawn at all";
  }
}

TEST_F(ComposeFrameTest, EveryPixelATankDrawsIsOfItsOwnSetAndNeverOfTheOther) {
  // Barrels at their extremes sweep the whole area a tank can paint.
  for (int barrelY : {40, 50, -10}) {
    SCOPED_TRACE("barrel y " + std::to_string(barrelY));
    for (TankSide side : kSides) {
      Tank(side).SetBarrelY(barrelY);
      // Keeps the barrel about 50 long: y 40 gives x 30, y 50 gives x 0, and y -10 gives the root
      // of 2400 cut down to 48.
      Tank(side).SetBarrelX(static_cast<int>(std::sqrt(2500.0 - barrelY * barrelY)));
    }
    view().ComposeFrame();
    for (TankSide side : kSides) {
      const CTank& t = Tank(side);
      const std::set<COLORREF>& own = Colours(side).all;
      const std::set<COLORREF>& other =
          Colours(side == TankSide::kLeft ? TankSide::kRight : TankSide::kLeft).all;
      int drawn = 0;
      // The scan takes in the barrel at any of these angles: upright it ends at y-100, and
      // flattest it reaches x+71 on the left tank or x-76 on the right.
      for (int py = t.m_nY - 105; py <= t.m_nY; ++py) {
        for (int px = t.m_nX - 80; px <= t.m_nX + 80; ++px) {
          const COLORREF c = Back(px, py);
          // A pixel equal to the field counts as not drawn, as it cannot be told apart from the
          // background.
          if (c == At(FieldBits(), px, py)) continue;
          ++drawn;
          EXPECT_TRUE(own.count(c))
              << Name(side) << " tank pixel " << px << ", " << py << " is 0x" << std::hex << c;
          // Tanks are told apart by exact colour, so a single pixel from the other set would count
          // as the wrong tank.
          EXPECT_FALSE(other.count(c));
        }
      }
      EXPECT_GT(drawn, 1000) << Name(side);
    }
  }
}

TEST_F(ComposeFrameTest, BarrelLinesFollowTheBarrelVector) {
  struct Case {
    TankSide side;
    int bx, by;
  };
  const Case cases[] = {
      {TankSide::kLeft, 0, 50},    // straight up: two vertical lines 3 pixels apart
      {TankSide::kLeft, 48, -10},  // below the horizontal: the line ends lower than it starts
      {TankSide::kLeft, 14, 48},   {TankSide::kRight, 0, 50},
      {TankSide::kRight, 48, -10}, {TankSide::kRight, 30, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.side)) + " " + std::to_string(c.bx) + ", " +
                 std::to_string(c.by));
    Tank(c.side).SetBarrelX(c.bx);
    Tank(c.side).SetBarrelY(c.by);
    view().ComposeFrame();
    for (const Line& line : BarrelLines(c.side)) {
      const std::vector<CPoint> points = LatticePoints(line);
      // At least two points must be checked, because the start alone says nothing about the
      // direction. For (14, 48) there are exactly two.
      EXPECT_GE(points.size(), 2u);
      for (CPoint p : points) {
        EXPECT_EQ(Back(p.x, p.y), Colours(c.side).barrel) << p.x << ", " << p.y;
      }
    }
  }
  // The straight-up barrel of the left tank: from (x+20, y-50) up to (x+20, y-100).
  const int x = left().m_nX, y = left().m_nY;
  left().SetBarrelX(0);
  left().SetBarrelY(50);
  view().ComposeFrame();
  // Row y-99 is the last one before the line's end at y-100, which the line itself leaves out. The
  // second line runs from y-47 to y-97, so its last row is y-96.
  EXPECT_EQ(Back(x + 20, y - 99), kSetA.barrel);
  EXPECT_EQ(Back(x + 23, y - 96), kSetA.barrel);
  EXPECT_NE(Back(x + 20, y - 102), kSetA.barrel) << "the line does not run past its end";
}

TEST_F(ComposeFrameTest, MarkersSitWhereTheirTruncatedOffsetsPutThem) {
  struct Case {
    double mark1X, mark1Y, mark2X, mark2Y;
    int side;
    CRect left, right;  // marker boxes relative to (x, y)
  };
  // A box is 5 wide. Its left edge is -23 (left wheel) or 17 (right wheel) plus the mark's x cut
  // towards zero, and its top is -13 plus side times the cut y. Marks (-2.5, 4.9) with side +1
  // give -23 - 2 = -25 and -13 + 4 = -9. Rounding down instead would give -26, so negative values
  // matter here.
  const Case cases[] = {
      {0.0, 5.5, 0.0, 5.5, -1, {-23, -18, -18, -13}, {17, -18, 22, -13}},  // a new tank
      {5.5, 0.0, 5.5, 0.0, +1, {-18, -13, -13, -8}, {22, -13, 27, -8}},
      {-2.5, 4.9, 2.5, 4.9, +1, {-25, -9, -20, -4}, {19, -9, 24, -4}},  // t(-2.5) = -2, t(4.9) = 4
      {-5.5, 0.0, -4.5, 3.1, -1, {-28, -13, -23, -8}, {13, -16, 18, -11}},
  };
  for (TankSide side : kSides) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(side)) + " marks " + std::to_string(c.mark1X) + ", " +
                   std::to_string(c.mark1Y) + " side " + std::to_string(c.side));
      CTank& t = Tank(side);
      t.SetMark1(c.mark1X, c.mark1Y);
      t.SetMark2(c.mark2X, c.mark2Y);
      t.m_nMarkSide = c.side;
      view().ComposeFrame();
      // The reference: the same disc drawn on its own with the tank's own pen and brush.
      Scratch reference(1035, 639, kWhite);
      const bool isLeft = side == TankSide::kLeft;
      // The disc must be drawn with this tank's own pen and brush, since the sets differ by one
      // step of blue and the comparison is exact.
      reference.dc.SelectObject(isLeft ? &t.m_penWheelA : &t.m_penWheelB);
      reference.dc.SelectObject(isLeft ? &t.m_brHubA : &t.m_brHubB);
      for (const CRect& box : {c.left, c.right}) {
        reference.dc.Ellipse(t.m_nX + box.left, t.m_nY + box.top, t.m_nX + box.right,
                             t.m_nY + box.bottom);
      }
      int compared = 0;
      for (int py = t.m_nY - 25; py < t.m_nY; ++py) {
        for (int px = t.m_nX - 35; px < t.m_nX + 35; ++px) {
          const COLORREF expected = At(reference.bitmap, px, py);
          // The reference starts out white, so any other colour there belongs to one of the two
          // discs. Pixels outside them are not compared.
          if (expected == kWhite) continue;
          ++compared;
          EXPECT_EQ(Back(px, py), expected) << px - t.m_nX << ", " << py - t.m_nY;
        }
      }
      // Guards against a reference that drew next to nothing, with which the loop would pass
      // without comparing anything.
      EXPECT_GE(compared, 30);
    }
  }
}

TEST_F(ComposeFrameTest, RightTankCoversTheLeftWhereTheyOverlap) {
  // At -1000 both tanks lie wholly outside the bitmap, so this first snapshot shows the frame
  // without them. The next two add the right tank alone and then both at the same place.
  left().m_nX = -1000;
  right().m_nX = -1000;
  view().ComposeFrame();
  const std::vector<COLORREF> bare = Snapshot(BackBits());
  right().m_nX = 600;
  view().ComposeFrame();
  const std::vector<COLORREF> rightAlone = Snapshot(BackBits());
  left().m_nX = 600;
  view().ComposeFrame();
  const std::vector<COLORREF> both = Snapshot(BackBits());
  int covered = 0, leftShows = 0;
  for (size_t i = 0; i < bare.size(); ++i) {
    // A pixel that the right tank changed on its own must look the same with both present, which
    // holds only if the right tank is drawn last. Any other changed pixel can come only from the
    // left tank, so its colour must be in kSetA.
    if (rightAlone[i] != bare[i]) {
      ++covered;
      EXPECT_EQ(both[i], rightAlone[i]) << "pixel " << i % 1035 << ", " << i / 1035;
    } else if (both[i] != bare[i]) {
      ++leftShows;  // the left barrel, pointing the other way
      EXPECT_TRUE(kSetA.all.count(both[i]));
    }
  }
  EXPECT_GT(covered, 1000);
  EXPECT_GT(leftShows, 0);
}

TEST_F(ComposeFrameTest, ObstaclesShowTheirPicturesAndNeverTheirWhite) {
  view().ComposeFrame();
  struct Case {
    int id, x, y;
  };
  const Case cases[] = {{res::kPicHouse, doc().m_nHouseX, doc().m_nHouseY},
                        {res::kPicTree, doc().m_nTreeX, doc().m_nTreeY}};
  for (const Case& c : cases) {
    SCOPED_TRACE("picture " + std::to_string(c.id));
    const res::Picture& picture = Pic(c.id);
    int mismatches = 0, white = 0;
    for (int j = 0; j < picture.height; ++j) {
      for (int i = 0; i < picture.width; ++i) {
        const COLORREF source = picture.At(i, j);
        white += source == kWhite;
        // Where the picture is white the field has to show through unchanged, so the expected
        // value comes from the field bitmap at the same place.
        const COLORREF expected = source == kWhite ? At(FieldBits(), c.x + i, c.y + j) : source;
        const COLORREF actual = Back(c.x + i, c.y + j);
        if (actual == CLR_INVALID) continue;  // below the field's last row
        if (actual != expected && ++mismatches <= 5) {
          ADD_FAILURE() << "pixel " << i << ", " << j << ": 0x" << std::hex << actual
                        << " instead of 0x" << expected;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(white, 0) << "the picture has see-through parts to test";
  }
}

TEST_F(ComposeFrameTest, HalfRingsShowAsManyTopRowsAsHealthAndFuel) {
  const res::Picture& ring = Pic(res::kPicRing);
  const res::Picture& health = Pic(res::kPicHealthRing);
  const res::Picture& fuel = Pic(res::kPicFuelRing);
  struct Case {
    int health, fuel;
  };
  // The values are row counts out of 80: 1 shows just the top row, 79 leaves out just the bottom
  // one, and -3 must draw nothing, the same as 0.
  const Case cases[] = {{80, 80}, {40, 40}, {0, 0}, {-3, 80}, {80, 0}, {1, 79}, {79, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("health " + std::to_string(c.health) + " fuel " + std::to_string(c.fuel));
    // The right player gets the values the other way round: each badge follows its own tank.
    left().SetHealth(c.health);
    left().SetFuel(c.fuel);
    right().SetHealth(c.fuel);
    right().SetFuel(c.health);
    view().ComposeFrame();
    struct Badge {
      int x, y, health, fuel;
    };
    // Left badge first, then the right one, whose health and fuel are swapped just as they were
    // set on the right tank above.
    for (const Badge& b : {Badge{10, 50, c.health, c.fuel}, Badge{920, 50, c.fuel, c.health}}) {
      int mismatches = 0, healthRows = 0, fuelRows = 0;
      for (int r = 0; r < 80; ++r) {
        bool healthRow = false, fuelRow = false;
        for (int col = 0; col < 80; ++col) {
          // The expected pixel is built up in drawing order: field, ring, health, then fuel, where
          // each later picture replaces the earlier one unless it is white.
          COLORREF expected = At(FieldBits(), b.x + col, b.y + r);
          if (ring.At(col, r) != kWhite) expected = ring.At(col, r);
          // Rows count from the top, so a health of 40 shows rows 0 to 39 and a value of 0 or less
          // shows none.
          if (r < b.health && health.At(col, r) != kWhite)
            expected = health.At(col, r), healthRow = true;
          if (r < b.fuel && fuel.At(col, r) != kWhite) expected = fuel.At(col, r), fuelRow = true;
          if (Back(b.x + col, b.y + r) != expected && ++mismatches <= 5) {
            ADD_FAILURE() << "badge at " << b.x << ": pixel " << col << ", " << r << " is 0x"
                          << std::hex << Back(b.x + col, b.y + r) << ", expected 0x" << expected;
          }
        }
        healthRows += healthRow;
        fuelRows += fuelRow;
      }
      EXPECT_EQ(mismatches, 0) << "badge at " << b.x;
      if (b.health >= 80) {
        EXPECT_GT(healthRows, 40) << "the full half ring shows";
      }
      if (b.health <= 0) {
        EXPECT_EQ(healthRows, 0);
      }
      if (b.fuel <= 0) {
        EXPECT_EQ(fuelRows, 0);
      }
    }
  }
}

TEST_F(ComposeFrameTest, CardShowsWhetherItsPlayerHasEarnedAlienHelp) {
  const res::Picture& on = Pic(res::kPicCardOn);
  const res::Picture& off = Pic(res::kPicCardOff);
  // If the two pictures were the same, the test would pass whichever card was drawn.
  ASSERT_NE(on.pixels, off.pixels) << "the two cards must be told apart";
  struct Case {
    bool leftHelp, rightHelp;
  };
  // All four combinations are tried, so a card that follows the other player's tank, or both at
  // once, is caught.
  for (const Case& c :
       {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::string("help ") + (c.leftHelp ? "left " : "") + (c.rightHelp ? "right" : ""));
    left().m_bAlienHelp = c.leftHelp;
    right().m_bAlienHelp = c.rightHelp;
    view().ComposeFrame();
    struct Card {
      int x, y;
      const res::Picture& picture;
    };
    for (const Card& card :
         {Card{100, 50, c.leftHelp ? on : off}, Card{850, 50, c.rightHelp ? on : off}}) {
      int mismatches = 0;
      for (int j = 0; j < card.picture.height; ++j) {
        for (int i = 0; i < card.picture.width; ++i) {
          const COLORREF source = card.picture.At(i, j);
          const COLORREF expected =
              source == kWhite ? At(FieldBits(), card.x + i, card.y + j) : source;
          mismatches += Back(card.x + i, card.y + j) != expected;
        }
      }
      EXPECT_EQ(mismatches, 0) << "card at " << card.x;
    }
  }
}

TEST_F(ComposeFrameTest, EachFrameStartsFromTheFieldAndCratersStay) {
  // Whatever the last frame held is wiped; what was burnt into the field shows from then on.
  doc().m_dcBack.SetPixel(700, 300, 0x123456);
  doc().m_dcField.SetPixel(701, 301, 0x654321);
  view().ComposeFrame();
  EXPECT_EQ(Back(700, 300), At(FieldBits(), 700, 300));
  EXPECT_EQ(Back(701, 301), 0x654321u);

  doc().m_dcBack.SetPixel(702, 302, 0x123456);
  view().RestoreField();
  // RestoreField alone puts back the bare field, so the whole buffer matches, with no tank,
  // obstacle or badge left in it.
  EXPECT_EQ(CountDifferences(BackBits(), FieldBits(), 0, 0, 1035, 639, "bare field"), 0);
}

TEST_F(ComposeFrameTest, PresentCopiesTheBackBufferToTheWindowUnchanged) {
  view().ComposeFrame();
  // The labels go on after ComposeFrame and before the snapshot, so the comparison covers the
  // frame with its text.
  view().DrawPlayerLabels();
  const std::vector<COLORREF> back = Snapshot(BackBits());
  view().PresentFrame();
  ASSERT_NE(host.ViewSurface(), nullptr);
  // The view is compared over 1010 columns, fewer than the 1035 of the back buffer.
  EXPECT_EQ(CountDifferences(*host.ViewSurface(), BackBits(), 0, 0, 1010, 639, "window"), 0);
  const std::vector<COLORREF> shown = Snapshot(*host.ViewSurface());
  view().PresentFrame();
  EXPECT_EQ(Snapshot(*host.ViewSurface()), shown) << "presenting twice shows the same picture";
  EXPECT_EQ(Snapshot(BackBits()), back) << "the back buffer is left as it was";
}

TEST_F(ComposeFrameTest, PresentWithoutAWindowContextDoesNothing) {
  view().m_pDC.reset();
  // Records from the fixture's start are cleared, so any present found below would come from this
  // call.
  host.ClearRecords();
  view().PresentFrame();
  EXPECT_TRUE(host.Presents().empty());
}

}  // namespace
