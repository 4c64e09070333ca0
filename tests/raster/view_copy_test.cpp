// The view's copy a host presents into: the first present shows the whole view, later ones only
// the boxes that changed since, and the copy ends up equal to the frame either way.
#include <gtest/gtest.h>

#include <vector>

#include "render/raster/cdc.h"
#include "render/raster/view_copy.h"

namespace {

void Fill(CBitmap& bitmap, const CRect& r, COLORREF color) {
  COLORREF* bits = bitmap.Bits();
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) bits[y * bitmap.Width() + x] = color;
  }
}

// The copy shows the frame's pixels at the same places, as far as the copy reaches.
bool SameAs(const CBitmap& copy, const CBitmap& frame) {
  for (int y = 0; y < copy.Height(); ++y) {
    for (int x = 0; x < copy.Width(); ++x) {
      if (copy.Bits()[y * copy.Width() + x] != frame.Bits()[y * frame.Width() + x]) return false;
    }
  }
  return true;
}

bool Covers(const std::vector<CRect>& boxes, int x, int y) {
  for (const CRect& r : boxes) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

TEST(ViewCopy, ShowsAllFirstThenOnlyWhatChanged) {
  ViewCopy view;
  view.Create(64, 40);
  EXPECT_FALSE(view.Presented());
  CBitmap frame;
  frame.CreateBitmap(64, 40, RGB(1, 2, 3));
  std::vector<CRect> boxes;
  ASSERT_TRUE(view.Present(frame, {0, 0, 64, 40}, boxes));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Width(), 64);
  EXPECT_EQ(boxes[0].Height(), 40);
  EXPECT_TRUE(view.Presented());
  EXPECT_TRUE(SameAs(view.Pixels(), frame));

  ASSERT_TRUE(view.Present(frame, {0, 0, 64, 40}, boxes));
  EXPECT_TRUE(boxes.empty()) << "nothing changed";

  Fill(frame, {40, 30, 43, 33}, RGB(200, 0, 0));
  ASSERT_TRUE(view.Present(frame, {0, 0, 64, 40}, boxes));
  ASSERT_FALSE(boxes.empty());
  EXPECT_TRUE(Covers(boxes, 40, 30) && Covers(boxes, 42, 32));
  EXPECT_FALSE(Covers(boxes, 0, 0));
  EXPECT_TRUE(SameAs(view.Pixels(), frame));
}

TEST(ViewCopy, ClipsToTheViewAndTakesItsOwnPixelsWhole) {
  ViewCopy view;
  view.Create(32, 16);
  CBitmap frame;
  frame.CreateBitmap(48, 48, RGB(9, 9, 9));
  std::vector<CRect> boxes;
  EXPECT_FALSE(view.Present(frame, {32, 0, 48, 16}, boxes)) << "outside the view";
  EXPECT_FALSE(view.Presented());
  ASSERT_TRUE(view.Present(frame, {-5, -5, 100, 100}, boxes));
  EXPECT_TRUE(SameAs(view.Pixels(), frame));
  // Drawn straight into the copy: the area is new as a whole.
  Fill(view.Pixels(), {0, 0, 4, 4}, RGB(0, 0, 0));
  ASSERT_TRUE(view.Present(view.Pixels(), {0, 0, 8, 8}, boxes));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Width(), 8);
}

}  // namespace
