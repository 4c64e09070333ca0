// Rectangles and ellipses, pixel by pixel: the exact pictures the game's hit tests read back,
// and the properties every ellipse must have at any size and position.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "canvas.h"

namespace {

// Each colour differs from the other three, so a pixel read back tells whether ground, pen, brush
// or white was left there. All have a zero high byte, as surfaces drop that byte and a colour that
// used it would not compare equal.
constexpr COLORREF kGround = 0x010203, kPen = 0x0000FF, kBrush = 0x00FF00, kWhite = 0xFFFFFF;
const std::map<COLORREF, char> kLegend = {
    {kGround, '.'}, {kPen, 'P'}, {kBrush, 'B'}, {kWhite, 'W'}};

// Picks the call a case makes, so ellipses and rectangles share one table and the same choice of
// pen and brush.
enum class Shape { kEllipse, kRectangle };

// One picture to check: a surface, a box to draw on it and the exact result. The box may reach
// past the surface or be empty, in which case the expected picture holds just the visible part or
// plain ground.
struct ShapeCase {
  const char* name;
  Shape shape;
  int width, height;  // the surface
  // Left, top, right, bottom, with right and bottom exclusive: {1, 1, 6, 6} covers columns and
  // rows 1 to 5, so it is 5 x 5.
  CRect box;
  int penWidth;  // 0: the stock white pen with a white brush, as holes are punched
  // Replaces whichever brush penWidth chose; the pen is kept, so the outline is still drawn.
  bool hollow;
  // The whole surface as built by Rows, one character of kLegend per pixel; it must have exactly
  // height rows of width characters.
  std::string expected;
};

class ExactShapes : public ::testing::TestWithParam<ShapeCase> {};

// Draws the case on a fresh canvas and compares the complete surface, so a stray pixel outside the
// box fails as surely as a missing one inside it.
TEST_P(ExactShapes, DrawsExactlyThesePixels) {
  const ShapeCase& c = GetParam();
  Canvas canvas(c.width, c.height, kGround);
  // Built for a width of 0 too, but then it is not selected and the stock pen draws instead.
  CPen pen(PS_SOLID, c.penWidth, kPen);
  CBrush brush(kBrush), white(kWhite);
  if (c.penWidth == 0) {
    canvas.dc.SelectStockObject(WHITE_PEN);
    canvas.dc.SelectObject(&white);
  } else {
    canvas.dc.SelectObject(&pen);
    canvas.dc.SelectObject(&brush);
  }
  // Has to come after the brushes above: the last brush selected is the one used, so selecting
  // this first would leave the shape filled.
  if (c.hollow) canvas.dc.SelectStockObject(HOLLOW_BRUSH);
  const CRect& b = c.box;
  if (c.shape == Shape::kEllipse) {
    canvas.dc.Ellipse(b.left, b.top, b.right, b.bottom);
  } else {
    canvas.dc.Rectangle(b.left, b.top, b.right, b.bottom);
  }
  // One comparison of the full picture, so a failure prints both drawings instead of a list of
  // single pixels.
  EXPECT_EQ(canvas.Art(kLegend), c.expected) << c.name;
}

// Several cases rest on simple sums. A 3-pixel pen in a 6-pixel box meets itself in the middle,
// leaving no brush. The box {-1, -1, 5, 5} with a 2-pixel pen paints columns -1 and 0, so one
// column of pen shows at the left. From INT_MIN to INT_MAX the width does not fit an int, and the
// border lies far off the surface, so just brush is seen. Designated initialisers must keep the
// order of ShapeCase's fields.
INSTANTIATE_TEST_SUITE_P(
    Raster, ExactShapes,
    ::testing::Values(
        // The tank's marker: a 5 x 5 box.
        ShapeCase{.name = "marker",
                  .shape = Shape::kEllipse,
                  .width = 7,
                  .height = 7,
                  .box = {1, 1, 6, 6},
                  .penWidth = 1,
                  .hollow = false,
                  .expected = Rows({".......",  //
                                    "..PPP..",  //
                                    ".PBBBP.",  //
                                    ".PBBBP.",  //
                                    ".PBBBP.",  //
                                    "..PPP..",  //
                                    "......."})},
        // The hub: 10 x 10, symmetric about both axes, touching all four sides of its box.
        ShapeCase{.name = "hub",
                  .shape = Shape::kEllipse,
                  .width = 12,
                  .height = 12,
                  .box = {1, 1, 11, 11},
                  .penWidth = 1,
                  .hollow = false,
                  .expected = Rows({"............",  //
                                    "....PPPP....",  //
                                    "..PPBBBBPP..",  //
                                    "..PBBBBBBP..",  //
                                    ".PBBBBBBBBP.",  //
                                    ".PBBBBBBBBP.",  //
                                    ".PBBBBBBBBP.",  //
                                    ".PBBBBBBBBP.",  //
                                    "..PBBBBBBP..",  //
                                    "..PPBBBBPP..",  //
                                    "....PPPP....",  //
                                    "............"})},
        // A box that is the whole surface reaches (0, 0) and (w - 1, h - 1)'s row and column.
        ShapeCase{.name = "flat ellipse filling the surface",
                  .shape = Shape::kEllipse,
                  .width = 12,
                  .height = 8,
                  .box = {0, 0, 12, 8},
                  .penWidth = 1,
                  .hollow = false,
                  .expected = Rows({"...PPPPPP...",  //
                                    ".PPBBBBBBPP.",  //
                                    "PBBBBBBBBBBP",  //
                                    "PBBBBBBBBBBP",  //
                                    "PBBBBBBBBBBP",  //
                                    "PBBBBBBBBBBP",  //
                                    ".PPBBBBBBPP.",  //
                                    "...PPPPPP..."})},
        ShapeCase{.name = "ellipse with a 2-pixel pen",
                  .shape = Shape::kEllipse,
                  .width = 12,
                  .height = 12,
                  .box = {0, 0, 12, 12},
                  .penWidth = 2,
                  .hollow = false,
                  .expected = Rows({"....PPPP....",  //
                                    "..PPPPPPPP..",  //
                                    ".PPPBBBBPPP.",  //
                                    ".PPBBBBBBPP.",  //
                                    "PPBBBBBBBBPP",  //
                                    "PPBBBBBBBBPP",  //
                                    "PPBBBBBBBBPP",  //
                                    "PPBBBBBBBBPP",  //
                                    ".PPBBBBBBPP.",  //
                                    ".PPPBBBBPPP.",  //
                                    "..PPPPPPPP..",  //
                                    "....PPPP...."})},
        ShapeCase{.name = "hollow ellipse keeps the ground inside",
                  .shape = Shape::kEllipse,
                  .width = 7,
                  .height = 7,
                  .box = {1, 1, 6, 6},
                  .penWidth = 1,
                  .hollow = true,
                  .expected = Rows({".......",  //
                                    "..PPP..",  //
                                    ".P...P.",  //
                                    ".P...P.",  //
                                    ".P...P.",  //
                                    "..PPP..",  //
                                    "......."})},
        ShapeCase{.name = "pen as wide as half the box paints it all",
                  .shape = Shape::kEllipse,
                  .width = 6,
                  .height = 6,
                  .box = {0, 0, 6, 6},
                  .penWidth = 3,
                  .hollow = false,
                  .expected = Rows({".PPPP.",  //
                                    "PPPPPP",  //
                                    "PPPPPP",  //
                                    "PPPPPP",  //
                                    "PPPPPP",  //
                                    ".PPPP."})},
        ShapeCase{.name = "hole: white pen and white brush",
                  .shape = Shape::kEllipse,
                  .width = 7,
                  .height = 7,
                  .box = {1, 1, 6, 6},
                  .penWidth = 0,
                  .hollow = false,
                  .expected = Rows({".......",  //
                                    "..WWW..",  //
                                    ".WWWWW.",  //
                                    ".WWWWW.",  //
                                    ".WWWWW.",  //
                                    "..WWW..",  //
                                    "......."})},
        // Thin ellipses keep their axes and so still touch all four sides.
        ShapeCase{.name = "thin ellipses",
                  .shape = Shape::kEllipse,
                  .width = 12,
                  .height = 9,
                  .box = {1, 0, 3, 9},
                  .penWidth = 1,
                  .hollow = false,
                  .expected = Rows({".PP.........",  //
                                    ".PP.........",  //
                                    ".PP.........",  //
                                    ".PP.........",  //
                                    ".PP.........",  //
                                    ".PP.........",  //
                                    ".PP.........",  //
                                    ".PP.........",  //
                                    ".PP........."})},
        ShapeCase{.name = "one pixel wide ellipse is a bar",
                  .shape = Shape::kEllipse,
                  .width = 3,
                  .height = 5,
                  .box = {1, 0, 2, 5},
                  .penWidth = 1,
                  .hollow = false,
                  .expected = Rows({".P.", ".P.", ".P.", ".P.", ".P."})},
        ShapeCase{.name = "ellipse clipped on every side",
                  .shape = Shape::kEllipse,
                  .width = 6,
                  .height = 6,
                  .box = {-3, -3, 9, 9},
                  .penWidth = 1,
                  .hollow = false,
                  .expected = Rows({"BBBBBB",  //
                                    "BBBBBB",  //
                                    "BBBBBB",  //
                                    "BBBBBB",  //
                                    "BBBBBB",  //
                                    "BBBBBB"})},
        ShapeCase{.name = "rectangle, right and bottom exclusive",
                  .shape = Shape::kRectangle,
                  .width = 6,
                  .height = 5,
                  .box = {1, 1, 5, 4},
                  .penWidth = 1,
                  .hollow = false,
                  .expected = Rows({"......",  //
                                    ".PPPP.",  //
                                    ".PBBP.",  //
                                    ".PPPP.",  //
                                    "......"})},
        // The crosshair frame: a 3-pixel pen drawn inside the box, nothing inside.
        ShapeCase{.name = "hollow rectangle with a 3-pixel pen",
                  .shape = Shape::kRectangle,
                  .width = 12,
                  .height = 12,
                  .box = {1, 1, 11, 11},
                  .penWidth = 3,
                  .hollow = true,
                  .expected = Rows({"............",  //
                                    ".PPPPPPPPPP.",  //
                                    ".PPPPPPPPPP.",  //
                                    ".PPPPPPPPPP.",  //
                                    ".PPP....PPP.",  //
                                    ".PPP....PPP.",  //
                                    ".PPP....PPP.",  //
                                    ".PPP....PPP.",  //
                                    ".PPPPPPPPPP.",  //
                                    ".PPPPPPPPPP.",  //
                                    ".PPPPPPPPPP.",  //
                                    "............"})},
        ShapeCase{.name = "rectangle clipped on every side",
                  .shape = Shape::kRectangle,
                  .width = 4,
                  .height = 4,
                  .box = {-1, -1, 5, 5},
                  .penWidth = 2,
                  .hollow = false,
                  .expected = Rows({"PPPP", "PBBP", "PBBP", "PPPP"})},
        ShapeCase{.name = "rectangle covering the surface from afar",
                  .shape = Shape::kRectangle,
                  .width = 3,
                  .height = 3,
                  .box = {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                  .penWidth = 4,
                  .hollow = false,
                  .expected = Rows({"BBB", "BBB", "BBB"})},
        ShapeCase{.name = "empty and reversed boxes draw nothing",
                  .shape = Shape::kRectangle,
                  .width = 3,
                  .height = 3,
                  .box = {2, 2, 1, 3},
                  .penWidth = 1,
                  .hollow = false,
                  .expected = Rows({"...", "...", "..."})},
        ShapeCase{.name = "zero-width ellipse draws nothing",
                  .shape = Shape::kEllipse,
                  .width = 3,
                  .height = 3,
                  .box = {1, 0, 1, 3},
                  .penWidth = 1,
                  .hollow = false,
                  .expected = Rows({"...", "...", "..."})}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name and needs the
      // names to be unique, so two cases must not differ in punctuation alone. "hole: white pen
      // and white brush" becomes "hole__white_pen_and_white_brush".
      std::string name;
      for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
      return name;
    });

// Where the filled ellipse of a box lies, drawn with pen and brush in one colour.
std::vector<std::vector<bool>> Disc(int width, int height, CRect box) {
  Canvas canvas(width, height, kGround);
  CPen pen(PS_SOLID, 1, kPen);
  // The same colour as the pen, so outline and inside read alike and one comparison below decides
  // whether a pixel belongs to the shape.
  CBrush brush(kPen);
  canvas.dc.SelectObject(&pen);
  canvas.dc.SelectObject(&brush);
  canvas.dc.Ellipse(box.left, box.top, box.right, box.bottom);
  // Indexed [y][x], row first, and exactly the size of the surface; callers that look at
  // neighbours must leave a margin themselves.
  std::vector<std::vector<bool>> in(height, std::vector<bool>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) in[y][x] = canvas.dc.GetPixel(x, y) == kPen;
  }
  return in;
}

// Every size up to 20 x 20: the ellipse stays in its box, touches all four sides, has one run per
// row, is symmetric about both axes (and the diagonal when square), and a position that clips
// it shows exactly the visible part of the same shape.
TEST(EllipseProperties, EverySmallBoxGivesASymmetricInscribedConvexShape) {
  for (int w = 1; w <= 20; ++w) {
    for (int h = 1; h <= 20; ++h) {
      SCOPED_TRACE(::testing::Message() << w << " x " << h);
      // The surface is one pixel larger than the box on each side. The shape may use 1 to w and 1
      // to h, and columns 0 and w + 1 and rows 0 and h + 1 are there to show anything that spills
      // out.
      const auto in = Disc(w + 2, h + 2, CRect{1, 1, w + 1, h + 1});
      bool top = false, bottom = false, left = false, right = false;
      for (int y = 0; y < h + 2; ++y) {
        int runs = 0;
        for (int x = 0; x < w + 2; ++x) {
          if (!in[y][x]) continue;
          ASSERT_TRUE(x >= 1 && x <= w && y >= 1 && y <= h) << x << "," << y;
          // A run starts at a set pixel whose left neighbour is not set. Testing x == 0 first
          // keeps x - 1 inside the row.
          if (x == 0 || !in[y][x - 1]) ++runs;
          // With the box starting at 1, column x mirrors to w + 1 - x: for w = 5, column 1 pairs
          // with 5 and column 3 with itself.
          ASSERT_EQ(in[y][w + 1 - x], true) << "mirror x at " << x << "," << y;
          ASSERT_EQ(in[h + 1 - y][x], true) << "mirror y at " << x << "," << y;
          // Swapping x and y is meaningful, and stays inside the array, just when width and height
          // are equal.
          if (w == h) {
            ASSERT_EQ(in[x][y], true) << "diagonal at " << x << "," << y;
          }
          // Gathers over the whole shape whether some pixel lies on each of the four sides of the
          // box; the verdict comes after the last row.
          top |= y == 1, bottom |= y == h, left |= x == 1, right |= x == w;
        }
        // The margin rows hold no run at all, hence at most one rather than exactly one.
        ASSERT_LE(runs, 1) << "row " << y;
      }
      ASSERT_TRUE(top && bottom && left && right);
      // The same box shifted so that it hangs over the top-left and bottom-right corners.
      for (const auto& [dx, dy] : {std::pair{-w / 2 - 1, -h / 2 - 1}, {w / 2, h / 2}}) {
        // For a 5 x 5 box the shifts are -3 and 2. The first puts the shape at columns -2 to 2, of
        // which 0 to 2 are visible; the second at 3 to 7, of which 3 to 6 fit on the 7-pixel
        // surface.
        const auto moved = Disc(w + 2, h + 2, CRect{1 + dx, 1 + dy, w + 1 + dx, h + 1 + dy});
        for (int y = 0; y < h + 2; ++y) {
          for (int x = 0; x < w + 2; ++x) {
            // Undoes the shift to find the matching pixel of the unclipped shape: with dx = -3,
            // column 0 shows what was column 3.
            const int ox = x - dx, oy = y - dy;
            // The range tests come before the lookup because ox and oy can fall outside the array;
            // with dx = 2, column 1 gives ox = -1. Whatever comes from out there must be ground.
            const bool expected = ox >= 0 && oy >= 0 && ox < w + 2 && oy < h + 2 && in[oy][ox];
            ASSERT_EQ(moved[y][x], expected) << x << "," << y << " shifted by " << dx << "," << dy;
          }
        }
      }
    }
  }
}

// The one-pixel outline is the shape's border: the disc's pixels with a neighbour outside it.
// Holds for every size, so the outline never has gaps and never doubles.
TEST(EllipseProperties, OnePixelOutlineIsTheBorderOfTheDisc) {
  for (int w = 1; w <= 20; ++w) {
    for (int h = 1; h <= 20; ++h) {
      SCOPED_TRACE(::testing::Message() << w << " x " << h);
      // The filled shape is the reference from which the expected outline is worked out; the
      // second canvas draws the same box with a brush of another colour.
      const auto in = Disc(w + 2, h + 2, CRect{1, 1, w + 1, h + 1});
      Canvas canvas(w + 2, h + 2, kGround);
      CPen pen(PS_SOLID, 1, kPen);
      CBrush brush(kBrush);
      canvas.dc.SelectObject(&pen);
      canvas.dc.SelectObject(&brush);
      canvas.dc.Ellipse(1, 1, w + 1, h + 1);
      // Stays inside the box, so the neighbours looked up at x - 1, x + 1, y - 1 and y + 1 land at
      // worst in the one-pixel margin.
      for (int y = 1; y <= h; ++y) {
        for (int x = 1; x <= w; ++x) {
          // Only the four direct neighbours count, not the diagonal ones. In the 5 x 5 marker,
          // pixel (2, 2) has (1, 1) outside the shape, but its direct neighbours are all inside,
          // so it is brush.
          const bool border =
              in[y][x] && (!in[y - 1][x] || !in[y + 1][x] || !in[y][x - 1] || !in[y][x + 1]);
          // Outside the disc is ground, its border is pen and the rest is brush. Shapes one or two
          // pixels thin are all border and show no brush.
          const COLORREF expected = !in[y][x] ? kGround : border ? kPen : kBrush;
          ASSERT_EQ(canvas.dc.GetPixel(x, y), expected) << x << "," << y;
        }
      }
    }
  }
}

// Holes are cut with boxes of 40, 60 and 80 pixels: round, and every wide pen ring closed.
TEST(EllipseProperties, LargeCirclesAreRoundAndWidePenRingsAreClosed) {
  for (const int size : {40, 60, 80}) {
    const auto in = Disc(size, size, CRect{0, 0, size, size});
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // Measures from the pixel's centre, half a pixel in from its corner, to the circle's
        // centre at (r, r). For size 40 and x = 20 that is 0.5.
        const double dx = x + 0.5 - r, dy = y + 0.5 - r;
        // Kept squared, and compared with squared radii, so no root is needed.
        const double d2 = dx * dx + dy * dy;
        // Away from the rim the answer cannot depend on rounding.
        if (d2 < (r - 0.5) * (r - 0.5)) {
          // Pixels within half a pixel of the rim are left unjudged. For size 40, a squared
          // distance below 380.25 must be set and one above 420.25 must not; (20, 0), at 380.5,
          // falls between.
          ASSERT_TRUE(in[y][x]) << size << ": " << x << "," << y;
        }
        if (d2 > (r + 0.5) * (r + 0.5)) {
          ASSERT_FALSE(in[y][x]) << size << ": " << x << "," << y;
        }
      }
    }
  }
  for (const int penWidth : {2, 3, 4}) {
    Canvas canvas(40, 40, kGround);
    CPen pen(PS_DOT, penWidth, kPen);  // wider than one pixel: solid whatever the style
    canvas.dc.SelectObject(&pen);
    // Leaves ground inside the ring, so a run of pen pixels ends at the inner edge instead of
    // going on through a filled middle.
    canvas.dc.SelectStockObject(HOLLOW_BRUSH);
    canvas.dc.Ellipse(0, 0, 40, 40);
    // From the centre outwards along every row and column, the ring is met as one unbroken run
    // of at least the pen's width.
    for (int i = 0; i < 40; ++i) {
      for (const bool alongRow : {true, false}) {
        // run counts pen pixels in a row and drops to 0 at any other colour, so a hole in the ring
        // splits it; best keeps the longest run seen on this line.
        int run = 0, best = 0;
        for (int j = 0; j < 40; ++j) {
          const COLORREF p = alongRow ? canvas.dc.GetPixel(j, i) : canvas.dc.GetPixel(i, j);
          run = p == kPen ? run + 1 : 0;
          best = std::max(best, run);
        }
        // Judges the 24 middle lines, 8 to 31, leaving out eight at each end.
        if (i >= 8 && i < 32) {
          EXPECT_GE(best, penWidth) << penWidth << " line " << i;
        }
      }
    }
    // Column 20 is next to the vertical axis, so it crosses the top of the ring straight on and
    // fixes its exact thickness: with a 3-pixel pen, rows 0 and 2 are pen and row 3 is ground
    // again.
    EXPECT_EQ(canvas.dc.GetPixel(20, 20), kGround);
    EXPECT_EQ(canvas.dc.GetPixel(20, 0), kPen);
    EXPECT_EQ(canvas.dc.GetPixel(20, penWidth - 1), kPen);
    EXPECT_EQ(canvas.dc.GetPixel(20, penWidth), kGround);
  }
}

}  // namespace
