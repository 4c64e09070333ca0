// Block and transparent copies: exact pixels, enlargement, and clipping against both surfaces,
// checked case by case and against a plain per-pixel reference on random requests.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "canvas.h"

namespace {

constexpr COLORREF kGround = 0x010203, kKey = 0xFFFFFF;

// A source whose every pixel is distinct and tells its position; every fifth pixel transparent.
void PaintSource(Canvas& source, COLORREF key) {
  for (int y = 0; y < source.bitmap.Height(); ++y) {
    for (int x = 0; x < source.bitmap.Width(); ++x) {
      source.dc.SetPixel(x, y, (x + 3 * y) % 5 == 0 ? key : RGB(x, y, 0x80));
    }
  }
}

// What a transparent copy must leave in the target, pixel by pixel from the definition.
std::vector<COLORREF> ReferenceTransparent(const Canvas& target, const Canvas& source, int x, int y,
                                           int w, int h, int sx, int sy, int sw, int sh,
                                           COLORREF key) {
  const int tw = target.bitmap.Width(), th = target.bitmap.Height();
  std::vector<COLORREF> out(target.bitmap.Bits(), target.bitmap.Bits() + tw * th);
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return out;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const int tx = x + i, ty = y + j;
      const int fx = sx + i * sw / w, fy = sy + j * sh / h;
      if (tx < 0 || ty < 0 || tx >= tw || ty >= th) continue;
      if (fx < 0 || fy < 0 || fx >= source.bitmap.Width() || fy >= source.bitmap.Height()) {
        continue;
      }
      const COLORREF p = source.dc.GetPixel(fx, fy);
      if (p != key) out[ty * tw + tx] = p;
    }
  }
  return out;
}

std::vector<COLORREF> PixelsOf(const Canvas& c) {
  return {c.bitmap.Bits(), c.bitmap.Bits() + c.bitmap.Width() * c.bitmap.Height()};
}

// The position of the first pixel where two surfaces differ, for readable failures.
std::string FirstDifference(const std::vector<COLORREF>& got, const std::vector<COLORREF>& want,
                            int width) {
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i]) {
      return "at " + std::to_string(i % width) + "," + std::to_string(i / width) + ": got " +
             std::to_string(got[i]) + ", want " + std::to_string(want[i]);
    }
  }
  return "";
}

TEST(BitBlt, CopiesExactlyAndOnlyTheRequestedBlock) {
  Canvas source(6, 5, 0), target(8, 8, kGround);
  PaintSource(source, 0x123456);
  ASSERT_TRUE(target.dc.BitBlt(1, 2, 3, 2, &source.dc, 2, 1, SRCCOPY));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
      EXPECT_EQ(target.dc.GetPixel(x, y),
                inside ? source.dc.GetPixel(x - 1 + 2, y - 2 + 1) : kGround)
          << x << "," << y;
    }
  }
}

// Each edge of the target and of the source cuts the copy; what lies beyond an edge of the
// source is never read and leaves the target untouched.
struct ClipCase {
  const char* name;
  int x, y, w, h, sx, sy;
};

class BlitClipping : public ::testing::TestWithParam<ClipCase> {};

TEST_P(BlitClipping, CopiesOnlyWhatBothSurfacesHold) {
  const ClipCase& c = GetParam();
  Canvas source(6, 5, 0), target(7, 6, kGround);
  PaintSource(source, 0x123456);
  const auto expected =
      ReferenceTransparent(target, source, c.x, c.y, c.w, c.h, c.sx, c.sy, c.w, c.h, CLR_INVALID);
  target.dc.BitBlt(c.x, c.y, c.w, c.h, &source.dc, c.sx, c.sy, SRCCOPY);
  EXPECT_EQ(PixelsOf(target), expected) << FirstDifference(PixelsOf(target), expected, 7);

  // The transparent copy clips in the same way, unscaled and enlarged.
  Canvas transparent(7, 6, kGround);
  PaintSource(source, kKey);
  const auto unscaled =
      ReferenceTransparent(transparent, source, c.x, c.y, c.w, c.h, c.sx, c.sy, c.w, c.h, kKey);
  transparent.dc.TransparentBlt(c.x, c.y, c.w, c.h, &source.dc, c.sx, c.sy, c.w, c.h, kKey);
  EXPECT_EQ(PixelsOf(transparent), unscaled) << FirstDifference(PixelsOf(transparent), unscaled, 7);
  Canvas enlarged(7, 6, kGround);
  const auto doubled = ReferenceTransparent(enlarged, source, c.x, c.y, c.w * 2, c.h * 2, c.sx,
                                            c.sy, c.w, c.h, kKey);
  enlarged.dc.TransparentBlt(c.x, c.y, c.w * 2, c.h * 2, &source.dc, c.sx, c.sy, c.w, c.h, kKey);
  EXPECT_EQ(PixelsOf(enlarged), doubled) << FirstDifference(PixelsOf(enlarged), doubled, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Raster, BlitClipping,
    ::testing::Values(
        ClipCase{"target left", -2, 1, 4, 3, 0, 0}, ClipCase{"target top", 1, -2, 4, 3, 0, 0},
        ClipCase{"target right", 5, 1, 4, 3, 0, 0}, ClipCase{"target bottom", 1, 4, 4, 3, 0, 0},
        ClipCase{"source left", 1, 1, 4, 3, -2, 0}, ClipCase{"source top", 1, 1, 4, 3, 0, -2},
        ClipCase{"source right", 1, 1, 4, 3, 4, 0}, ClipCase{"source bottom", 1, 1, 4, 3, 0, 3},
        ClipCase{"larger than both", -3, -3, 20, 20, -1, -2},
        ClipCase{"entirely outside the source", 0, 0, 4, 4, 6, 0},
        ClipCase{"entirely outside the target", 7, 0, 4, 4, 0, 0}),
    [](const ::testing::TestParamInfo<ClipCase>& info) {
      std::string name;
      for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
      return name;
    });

TEST(TransparentBlt, SkipsExactlyTheKeyColour) {
  Canvas source(3, 1, 0), target(3, 1, kGround);
  source.dc.SetPixel(0, 0, 0xFFFFFF);
  source.dc.SetPixel(1, 0, 0xFFFFFE);  // one unit off white: copied
  source.dc.SetPixel(2, 0, 0x00FFFF);
  target.dc.TransparentBlt(0, 0, 3, 1, &source.dc, 0, 0, 3, 1, 0xFFFFFF);
  EXPECT_EQ(target.dc.GetPixel(0, 0), kGround);
  EXPECT_EQ(target.dc.GetPixel(1, 0), 0xFFFFFEu);
  EXPECT_EQ(target.dc.GetPixel(2, 0), 0x00FFFFu);
  // The cannon ball's key: yellow is skipped and white copied.
  Canvas ball(3, 1, kGround);
  ball.dc.TransparentBlt(0, 0, 3, 1, &source.dc, 0, 0, 3, 1, 0x00FFFF);
  EXPECT_EQ(ball.dc.GetPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(ball.dc.GetPixel(2, 0), kGround);
}

// The magnifier: a 20 x 20 square doubled into 40 x 40, every source pixel a 2 x 2 block.
TEST(TransparentBlt, EnlargingRepeatsEachPixel) {
  Canvas source(30, 30, 0), target(50, 50, kGround);
  PaintSource(source, kKey);
  ASSERT_TRUE(target.dc.TransparentBlt(5, 5, 40, 40, &source.dc, 3, 4, 20, 20, kKey));
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) {
      COLORREF expected = kGround;
      if (x >= 5 && x < 45 && y >= 5 && y < 45) {
        const COLORREF p = source.dc.GetPixel(3 + (x - 5) / 2, 4 + (y - 5) / 2);
        if (p != kKey) expected = p;
      }
      ASSERT_EQ(target.dc.GetPixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST(TransparentBlt, ZeroOrNegativeSizesDrawNothing) {
  Canvas source(4, 4, 0x00AA00), target(4, 4, kGround);
  const int sizes[][4] = {{0, 4, 4, 4},  {4, 0, 4, 4},  {4, 4, 0, 4},      {4, 4, 4, 0},
                          {-4, 4, 4, 4}, {4, 4, 4, -1}, {INT_MIN, 4, 4, 4}};
  for (const auto& s : sizes) {
    target.dc.TransparentBlt(0, 0, s[0], s[1], &source.dc, 0, 0, s[2], s[3], kKey);
    if (s[0] <= 0 || s[1] <= 0) target.dc.BitBlt(0, 0, s[0], s[1], &source.dc, 0, 0, SRCCOPY);
  }
  EXPECT_EQ(PixelsOf(target), std::vector<COLORREF>(16, kGround));
}

TEST(Blits, ExtremeCoordinatesAreClippedWithoutOverflow) {
  Canvas source(4, 4, 0x00AA00), target(4, 4, kGround);
  target.dc.BitBlt(INT_MIN, INT_MIN, INT_MAX, INT_MAX, &source.dc, 0, 0, SRCCOPY);
  target.dc.BitBlt(0, 0, INT_MAX, INT_MAX, &source.dc, INT_MIN, INT_MAX, SRCCOPY);
  target.dc.TransparentBlt(INT_MIN, INT_MIN, INT_MAX, INT_MAX, &source.dc, INT_MAX, INT_MAX,
                           INT_MAX, INT_MAX, kKey);
  target.dc.TransparentBlt(INT_MAX, 0, INT_MAX, 1, &source.dc, 0, 0, 1, INT_MAX, kKey);
  EXPECT_EQ(PixelsOf(target), std::vector<COLORREF>(16, kGround));
  // Enlarged from one pixel to the whole coordinate range: every visible pixel is that pixel.
  target.dc.TransparentBlt(INT_MIN, INT_MIN, INT_MAX, INT_MAX, &source.dc, 0, 0, 1, 1, kKey);
  EXPECT_EQ(PixelsOf(target), std::vector<COLORREF>(16, kGround));  // it ends at -1
  target.dc.TransparentBlt(-5, -5, INT_MAX, INT_MAX, &source.dc, 0, 0, 1, 1, kKey);
  EXPECT_EQ(PixelsOf(target), std::vector<COLORREF>(16, 0x00AA00));
  // A source rectangle far larger than the target shrinks it; the reading stays inside.
  Canvas shrunk(4, 4, kGround);
  shrunk.dc.TransparentBlt(0, 0, 4, 4, &source.dc, 0, 0, INT_MAX, INT_MAX, kKey);
  EXPECT_EQ(shrunk.dc.GetPixel(0, 0), 0x00AA00u);
  EXPECT_EQ(shrunk.dc.GetPixel(1, 1), kGround);  // its source pixel lies far beyond the edge
}

// A source copied again and again, then changed (a hole punched, pixels written directly): the
// next copy shows the change.
TEST(TransparentBlt, RepeatedCopiesFollowChangesOfTheSource) {
  Canvas source(8, 6, 0x00AA00);
  source.dc.SetPixel(2, 2, kKey);
  for (int round = 0; round < 4; ++round) {
    Canvas target(8, 6, kGround);
    target.dc.TransparentBlt(0, 0, 8, 6, &source.dc, 0, 0, 8, 6, kKey);
    ASSERT_EQ(target.dc.GetPixel(2, 2), kGround) << round;
    ASSERT_EQ(target.dc.GetPixel(3, 2), 0x00AA00u) << round;
  }
  CPen white(PS_SOLID, 1, kKey);
  CBrush whiteBrush(kKey);
  source.dc.SelectObject(&white);
  source.dc.SelectObject(&whiteBrush);
  source.dc.Ellipse(3, 0, 8, 5);
  Canvas afterHole(8, 6, kGround);
  afterHole.dc.TransparentBlt(0, 0, 8, 6, &source.dc, 0, 0, 8, 6, kKey);
  afterHole.dc.TransparentBlt(0, 0, 8, 6, &source.dc, 0, 0, 8, 6, kKey);
  EXPECT_EQ(afterHole.dc.GetPixel(5, 2), kGround);
  EXPECT_EQ(afterHole.dc.GetPixel(0, 5), 0x00AA00u);
  source.bitmap.Bits()[0] = kKey;
  source.bitmap.Bits()[1] = 0x0000BB;  // was opaque: stays so, with its new colour
  Canvas afterWrite(8, 6, kGround);
  afterWrite.dc.TransparentBlt(0, 0, 8, 6, &source.dc, 0, 0, 8, 6, kKey);
  EXPECT_EQ(afterWrite.dc.GetPixel(0, 0), kGround);
  EXPECT_EQ(afterWrite.dc.GetPixel(1, 0), 0x0000BBu);
  // The ball's key on the same pixels: yellow is another colour, so nothing is skipped.
  Canvas yellowKey(8, 6, kGround);
  yellowKey.dc.TransparentBlt(0, 0, 8, 6, &source.dc, 0, 0, 8, 6, 0x00FFFF);
  yellowKey.dc.TransparentBlt(0, 0, 8, 6, &source.dc, 0, 0, 8, 6, 0x00FFFF);
  EXPECT_EQ(yellowKey.dc.GetPixel(0, 0), kKey);
}

// Copies within one surface behave as if the source were read before anything was written.
TEST(Blits, OverlappingCopiesWithinOneSurface) {
  for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 2}, {-2, -1}}) {
    Canvas canvas(6, 6, 0), snapshot(6, 6, 0);
    PaintSource(canvas, kKey);
    snapshot.dc.BitBlt(0, 0, 6, 6, &canvas.dc, 0, 0, SRCCOPY);
    const auto blitExpected =
        ReferenceTransparent(canvas, snapshot, 1 + dx, 1 + dy, 4, 4, 1, 1, 4, 4, CLR_INVALID);
    canvas.dc.BitBlt(1 + dx, 1 + dy, 4, 4, &canvas.dc, 1, 1, SRCCOPY);
    EXPECT_EQ(PixelsOf(canvas), blitExpected) << dx << "," << dy;

    Canvas again(6, 6, 0);
    PaintSource(again, kKey);
    const auto transparentExpected =
        ReferenceTransparent(again, snapshot, 1 + dx, 1 + dy, 4, 4, 1, 1, 4, 4, kKey);
    again.dc.TransparentBlt(1 + dx, 1 + dy, 4, 4, &again.dc, 1, 1, 4, 4, kKey);
    EXPECT_EQ(PixelsOf(again), transparentExpected) << dx << "," << dy;
  }
}

// Random requests, unscaled, enlarged and shrunk, hanging over any edge of either surface. One
// unchanged source serves them all, so most unscaled copies take its cached opaque runs.
TEST(Blits, RandomTransparentCopiesMatchThePerPixelDefinition) {
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> position(-12, 16), size(-1, 24), coin(0, 2);
  Canvas source(9, 7, 0);
  PaintSource(source, kKey);
  for (int trial = 0; trial < 4000; ++trial) {
    Canvas target(11, 10, kGround);
    const int x = position(rng), y = position(rng), sx = position(rng), sy = position(rng);
    const int sw = size(rng), sh = size(rng);
    const bool scaled = coin(rng) != 0;
    const int w = scaled ? size(rng) : sw, h = scaled ? size(rng) : sh;
    const auto expected = ReferenceTransparent(target, source, x, y, w, h, sx, sy, sw, sh, kKey);
    target.dc.TransparentBlt(x, y, w, h, &source.dc, sx, sy, sw, sh, kKey);
    ASSERT_EQ(PixelsOf(target), expected)
        << "(" << x << "," << y << " " << w << "x" << h << ") from (" << sx << "," << sy << " "
        << sw << "x" << sh << ") " << FirstDifference(PixelsOf(target), expected, 11);
  }
}

}  // namespace
