// The two loops of a present: the swap of red and blue into the window's layout, the same in
// every variant the processor offers, and the copy of the 16-pixel chunks that differ from what
// the window shows, which must copy every difference, report it, and touch nothing else.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/sdl/pixel_swap.h"
#include "render/raster/present_diff.h"

namespace {

TEST(PixelSwap, EveryVariantSwapsRedAndBlueAndSetsTheHighByte) {
  std::mt19937 rng(3);
  std::vector<uint32_t> source(67);
  for (uint32_t& v : source) v = rng();
  source[0] = 0x00112233;
  for (const SwapVariant& variant : SwapRedBlueVariants()) {
    SCOPED_TRACE(variant.name);
    for (uint32_t alpha : {0u, 0xFF000000u}) {
      for (int n : {0, 1, 3, 4, 7, 8, 15, 16, 17, 31, 33, 67}) {
        std::vector<uint32_t> out(68, 0xDEADBEEF);
        variant.run(source.data(), out.data(), n, alpha);
        for (int i = 0; i < n; ++i) {
          const uint32_t v = source[i];
          ASSERT_EQ(out[i], ((v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF)) | alpha)
              << "n " << n << ", pixel " << i;
        }
        EXPECT_EQ(out[n], 0xDEADBEEFu) << "wrote past the end, n " << n;
      }
    }
    std::vector<uint32_t> one(1);
    variant.run(source.data(), one.data(), 1, 0);
    EXPECT_EQ(one[0], 0x00332211u);
  }
}

struct DiffCase {
  const char* what;
  CRect area;
  std::vector<CPoint> changed;  // pixels of the frame that differ from what is shown
};

TEST(CopyDifferences, CopiesEveryDifferenceInsideTheAreaAndBoxesIt) {
  constexpr int kW = 70, kH = 50;
  const DiffCase cases[] = {
      {"nothing differs", {0, 0, kW, kH}, {}},
      {"one pixel", {0, 0, kW, kH}, {{33, 20}}},
      {"the last pixel of a ragged row", {5, 3, 69, 49}, {{68, 48}}},
      {"two spots far apart", {0, 0, kW, kH}, {{1, 1}, {60, 45}}},
      {"a shape across bands", {0, 0, kW, kH}, {{20, 14}, {21, 15}, {22, 16}, {23, 17}}},
      {"outside the area stays as shown", {10, 10, 30, 30}, {{5, 5}, {15, 15}, {40, 40}}},
  };
  for (const DiffCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<COLORREF> frame(kW * kH), shown(kW * kH);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = shown[i] = static_cast<COLORREF>(i);
    for (const CPoint& p : c.changed) frame[p.y * kW + p.x] ^= 0x800000;
    const std::vector<COLORREF> before = shown;
    std::vector<CRect> boxes;
    CopyDifferences({frame.data(), kW, kH}, {shown.data(), kW, kH}, c.area, boxes);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const size_t i = static_cast<size_t>(y) * kW + x;
        const bool inside =
            x >= c.area.left && x < c.area.right && y >= c.area.top && y < c.area.bottom;
        ASSERT_EQ(shown[i], inside ? frame[i] : before[i]) << x << "," << y;
        bool boxed = false;
        for (const CRect& b : boxes) {
          boxed |= x >= b.left && x < b.right && y >= b.top && y < b.bottom;
          ASSERT_TRUE(b.left >= c.area.left && b.right <= c.area.right && b.top >= c.area.top &&
                      b.bottom <= c.area.bottom)
              << "a box outside the area";
        }
        if (inside && frame[i] != before[i]) {
          ASSERT_TRUE(boxed) << x << "," << y << " unboxed";
        }
      }
    }
    size_t boxedPixels = 0;
    for (const CRect& b : boxes) boxedPixels += static_cast<size_t>(b.Width()) * b.Height();
    // Each difference costs at most a chunk of 16 pixels a row, and bands join.
    EXPECT_LE(boxedPixels, 16 * 16 * c.changed.size() + 16 * 4) << "boxes much larger than needed";
  }
}

}  // namespace
