// Lines: which pixels a pen of each width sets, that the end pixel stays untouched, that the
// current point moves, and that far-away or clipped lines keep exactly their visible pixels.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "canvas.h"

namespace {

constexpr COLORREF kGround = 0x010203, kPen = 0x0000FF;
const std::map<COLORREF, char> kLegend = {{kGround, '.'}, {kPen, 'P'}};

struct LineCase {
  const char* name;
  int width, height;
  CPoint from, to;
  int penWidth;
  std::string expected;
};

class ExactLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ExactLines, DrawsExactlyThesePixels) {
  const LineCase& c = GetParam();
  Canvas canvas(c.width, c.height, kGround);
  CPen pen(PS_SOLID, c.penWidth, kPen);
  canvas.dc.SelectObject(&pen);
  canvas.dc.MoveTo(c.from.x, c.from.y);
  canvas.dc.LineTo(c.to.x, c.to.y);
  EXPECT_EQ(canvas.Art(kLegend), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Raster, ExactLines,
    ::testing::Values(
        LineCase{"horizontal stops before its end",
                 6,
                 3,
                 {0, 1},
                 {5, 1},
                 1,
                 Rows({"......", "PPPPP.", "......"})},
        LineCase{"leftwards starts at its first point",
                 6,
                 3,
                 {5, 1},
                 {0, 1},
                 1,
                 Rows({"......", ".PPPPP", "......"})},
        LineCase{"upwards, as barrels are drawn",
                 3,
                 6,
                 {1, 5},
                 {1, 0},
                 1,
                 Rows({"...", ".P.", ".P.", ".P.", ".P.", ".P."})},
        LineCase{"diagonal",
                 5,
                 5,
                 {0, 0},
                 {4, 4},
                 1,
                 Rows({"P....", ".P...", "..P..", "...P.", "....."})},
        // Halfway between two rows the step goes to the row away from the start.
        LineCase{"shallow slope", 6, 3, {0, 0}, {4, 2}, 1, Rows({"P.....", ".PP...", "...P.."})},
        LineCase{"steep slope",
                 3,
                 6,
                 {0, 0},
                 {2, 5},
                 1,
                 Rows({"P..", "P..", ".P.", ".P.", "..P", "..."})},
        LineCase{"from the last pixel of the surface",
                 4,
                 4,
                 {3, 3},
                 {0, 0},
                 1,
                 Rows({"....", ".P..", "..P.", "...P"})},
        LineCase{"zero length draws nothing", 3, 3, {1, 1}, {1, 1}, 3, Rows({"...", "...", "..."})},
        // Width 2 stamps offsets -1..0, width 3 offsets -1..1, on every step.
        LineCase{"two-pixel pen",
                 6,
                 4,
                 {1, 2},
                 {5, 2},
                 2,
                 Rows({"......", "PPPPP.", "PPPPP.", "......"})},
        LineCase{"three-pixel pen",
                 7,
                 5,
                 {2, 2},
                 {5, 2},
                 3,
                 Rows({".......", ".PPPPP.", ".PPPPP.", ".PPPPP.", "......."})},
        LineCase{"two-pixel pen on a diagonal",
                 6,
                 6,
                 {1, 1},
                 {5, 5},
                 2,
                 Rows({"PP....", "PPP...", ".PPP..", "..PPP.", "...PP.", "......"})},
        LineCase{
            "wide pen clipped at the edges", 3, 3, {0, 0}, {3, 0}, 4, Rows({"PPP", "PPP", "..."})},
        LineCase{"across the whole coordinate range",
                 4,
                 4,
                 {INT_MIN, INT_MIN},
                 {INT_MAX, INT_MAX},
                 1,
                 Rows({"P...", ".P..", "..P.", "...P"})},
        LineCase{"row from far left to far right",
                 4,
                 3,
                 {INT_MIN, 1},
                 {INT_MAX, 1},
                 1,
                 Rows({"....", "PPPP", "...."})},
        LineCase{"huge pen from far away",
                 3,
                 2,
                 {-1000000000, INT_MIN},
                 {-1000000000, INT_MAX},
                 INT_MAX,
                 Rows({"PPP", "PPP"})},
        LineCase{"entirely outside", 3, 3, {-10, -1}, {10, -1}, 1, Rows({"...", "...", "..."})}));

TEST(Lines, CurrentPointMovesSoThatAPolylineSharesItsCorners) {
  Canvas canvas(5, 5, kGround);
  CPen pen(PS_SOLID, 1, kPen);
  canvas.dc.SelectObject(&pen);
  EXPECT_EQ(canvas.dc.MoveTo(1, 1).x, 0);
  canvas.dc.LineTo(3, 1);
  canvas.dc.LineTo(3, 3);
  canvas.dc.LineTo(1, 3);
  canvas.dc.LineTo(1, 1);
  const CPoint last = canvas.dc.MoveTo(0, 0);
  EXPECT_EQ(last.x, 1);
  EXPECT_EQ(last.y, 1);
  EXPECT_EQ(canvas.Art(kLegend), Rows({".....", ".PPP.", ".P.P.", ".PPP.", "....."}));
}

// The pixels of the line from a to b by the plain step-by-step definition: step k of n along the
// longer axis, the shorter axis rounded with halves away from the start, a square per step.
void ReferenceLine(std::vector<COLORREF>& pixels, int w, int h, CPoint a, CPoint b, int penWidth) {
  const int dx = b.x - a.x, dy = b.y - a.y;
  const int n = std::max(std::abs(dx), std::abs(dy));
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const int minor = std::min(std::abs(dx), std::abs(dy));
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  for (int k = 0; k < n; ++k) {
    // round(k * minor / n) with halves up, by repeated addition of the error term
    int m = 0, acc = n;  // acc = 2 k minor + n - 2 n m, kept in [0, 2n)
    for (int i = 0; i < k; ++i) {
      acc += 2 * minor;
      while (acc >= 2 * n) acc -= 2 * n, ++m;
    }
    const int px = a.x + sx * (xMajor ? k : m), py = a.y + sy * (xMajor ? m : k);
    for (int oy = -(penWidth / 2); oy <= penWidth - 1 - penWidth / 2; ++oy) {
      for (int ox = -(penWidth / 2); ox <= penWidth - 1 - penWidth / 2; ++ox) {
        const int x = px + ox, y = py + oy;
        if (x >= 0 && y >= 0 && x < w && y < h) pixels[y * w + x] = kPen;
      }
    }
  }
}

// Random lines with ends inside and far outside a small surface, with narrow pens (stamped step
// by step) and wide ones (drawn row by row), against the reference: both ways give the same
// pixels, and clipping never moves a pixel of the line.
TEST(Lines, RandomLinesMatchTheStepByStepDefinition) {
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> coordinate(-25, 36), width(1, 14);
  constexpr int kW = 12, kH = 10;
  for (int trial = 0; trial < 3000; ++trial) {
    const CPoint a{coordinate(rng), coordinate(rng)}, b{coordinate(rng), coordinate(rng)};
    const int penWidth = width(rng);
    Canvas canvas(kW, kH, kGround);
    CPen pen(PS_SOLID, penWidth, kPen);
    canvas.dc.SelectObject(&pen);
    canvas.dc.MoveTo(a.x, a.y);
    canvas.dc.LineTo(b.x, b.y);
    std::vector<COLORREF> expected(kW * kH, kGround);
    ReferenceLine(expected, kW, kH, a, b, penWidth);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        ASSERT_EQ(canvas.dc.GetPixel(x, y), expected[y * kW + x])
            << "line (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ") width " << penWidth
            << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
