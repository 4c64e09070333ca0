// The window's drawing context: a copy from a bitmap to the same place in the window is shown
// straight from that bitmap, clipped as the copy would be; anything else is drawn into what the
// window shows, then shown.
#include <gtest/gtest.h>

#include <vector>

#include "framework/client_dc.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"

namespace {

bool Same(const CRect& a, const CRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class ClientDcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSpec window;
    window.width = 40;
    window.viewHeight = 30;
    host.CreateMainWindow(window, nullptr);
    frame.CreateBitmap(50, 25);
    COLORREF* bits = frame.Bits();
    for (int i = 0; i < 50 * 25; ++i) bits[i] = static_cast<COLORREF>(i + 1);
    source.SelectObject(&frame);
  }

  TestHost host;
  ServicesScope services{host, nullptr};
  CBitmap frame;  // wider and lower than the view
  CDC source;
};

TEST_F(ClientDcTest, ACopyToTheSamePlaceIsShownStraightFromItsBitmap) {
  struct Case {
    const char* what;
    int x, y, w, h;
    CRect shown;  // the area presented; empty: nothing
  };
  const Case cases[] = {
      {"the whole frame", 0, 0, 50, 25, {0, 0, 40, 25}},
      {"a part", 5, 6, 10, 4, {5, 6, 15, 10}},
      {"from off the top left", -8, -3, 20, 10, {0, 0, 12, 7}},
      {"past the view's right", 35, 20, 100, 100, {35, 20, 40, 25}},
      {"nothing inside", 60, 0, 5, 5, {}},
      {"a negative size", 10, 10, -5, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.ClearRecords();
    host.ViewPixels().CreateBitmap(40, 30, 0xFFFFFF);
    CClientDC window(nullptr);
    EXPECT_TRUE(window.BitBlt(c.x, c.y, c.w, c.h, &source, c.x, c.y, SRCCOPY));
    if (c.shown.IsEmpty()) {
      EXPECT_TRUE(host.Presents().empty());
      continue;
    }
    ASSERT_EQ(host.Presents().size(), 1u);
    EXPECT_TRUE(Same(host.Presents()[0].area, c.shown));
    const CBitmap& view = *host.ViewSurface();
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool inside =
            x >= c.shown.left && x < c.shown.right && y >= c.shown.top && y < c.shown.bottom;
        ASSERT_EQ(view.Bits()[y * 40 + x], inside ? frame.Bits()[y * 50 + x] : 0xFFFFFFu)
            << x << "," << y;
      }
    }
  }
}

TEST_F(ClientDcTest, OtherDrawingGoesIntoTheViewAndIsShown) {
  CClientDC window(nullptr);
  // A copy to another place: into the view's pixels first.
  window.BitBlt(10, 10, 4, 3, &source, 0, 0, SRCCOPY);
  ASSERT_EQ(host.Presents().size(), 1u);
  EXPECT_TRUE(Same(host.Presents()[0].area, {10, 10, 14, 13}));
  EXPECT_EQ(host.ViewPixel(10, 10), frame.Bits()[0]);
  EXPECT_EQ(host.ViewPixel(13, 12), frame.Bits()[2 * 50 + 3]);
  window.SetPixel(1, 2, 0x123456);
  ASSERT_EQ(host.Presents().size(), 2u);
  EXPECT_EQ(host.ViewPixel(1, 2), 0x123456u);
  EXPECT_EQ(window.GetPixel(1, 2), 0x123456u) << "the context reads what the window shows";
}

}  // namespace
