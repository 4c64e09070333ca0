// The alien aiming mode: the crosshair with its magnifier, checked pixel by pixel against the
// scene it was drawn over, at home, after moves, under a name label and off the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace {

constexpr COLORREF kAimPen = 0x406000;

class AlienAimTest : public GameTest {
 protected:
  // A copy of the back buffer's pixels.
  struct Frame {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const {
      if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
      return pixels[static_cast<size_t>(y) * width + x];
    }
  };
  Frame Back() {
    const CBitmap& back = SettledBack();
    const size_t size = static_cast<size_t>(back.Width()) * back.Height();
    return Frame{back.Width(), back.Height(), {back.Bits(), back.Bits() + size}};
  }

  // Whether the crosshair's pen covers (x, y): the 3-pixel frame inside the box and the four
  // ticks, each a line of width 3 from the frame inwards that stops short of its end point.
  static bool OnPen(int cx, int cy, int x, int y) {
    const bool inBox = x >= cx - 20 && x < cx + 20 && y >= cy - 20 && y < cy + 20;
    const bool inInside = x >= cx - 17 && x < cx + 17 && y >= cy - 17 && y < cy + 17;
    if (inBox && !inInside) return true;
    const bool row = y >= cy - 1 && y <= cy + 1;
    const bool column = x >= cx - 1 && x <= cx + 1;
    return (row && ((x >= cx - 21 && x <= cx - 5) || (x >= cx + 5 && x <= cx + 21))) ||
           (column && ((y >= cy - 21 && y <= cy - 5) || (y >= cy + 5 && y <= cy + 21)));
  }

  // Checks every pixel of the window against the crosshair drawn at (cx, cy) over the scene:
  // the pen, the doubled unlabelled square from (cx, cy) (white source pixels let the labelled
  // frame through), and everywhere else the labelled frame.
  void ExpectCrosshairShownAt(int cx, int cy) {
    view().ComposeFrame();
    const Frame scene = Back();
    view().DrawPlayerLabels();
    const Frame labelled = Back();
    const CBitmap& window = *host.ViewSurface();
    int wrong = 0, magnified = 0;
    for (int y = 0; y < std::min(window.Height(), scene.height); ++y) {
      for (int x = 0; x < std::min(window.Width(), scene.width); ++x) {
        COLORREF expected = labelled.At(x, y);
        if (OnPen(cx, cy, x, y)) {
          expected = kAimPen;
        } else if (x >= cx - 20 && x < cx + 20 && y >= cy - 20 && y < cy + 20) {
          // Destination offset i maps to source offset i / 2, from (cx, cy).
          const COLORREF source = scene.At(cx + (x - (cx - 20)) / 2, cy + (y - (cy - 20)) / 2);
          if (source != CLR_INVALID && source != 0xFFFFFF) expected = source, ++magnified;
        }
        const COLORREF shown = window.Bits()[static_cast<size_t>(y) * window.Width() + x];
        if (shown != expected && ++wrong <= 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows " << std::hex << shown
                        << ", expected " << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    lastMagnified = magnified;
  }

  int lastMagnified = 0;
};

TEST_F(AlienAimTest, ANewMatchShowsTheCrosshairAtHomeMagnifyingTheSquareBelowRight) {
  StartMatch();
  Type("f");
  EXPECT_TRUE(doc().m_bAlienMode);
  EXPECT_EQ(host.Presents().size(), 1u);
  ExpectCrosshairShownAt(510, 370);
  EXPECT_GT(lastMagnified, 900);
  // The frame's corners, and the open centre showing, doubled, the point a strike would hit.
  for (auto [x, y] : {std::pair{490, 350}, {529, 350}, {490, 389}, {529, 389}})
    EXPECT_EQ(host.ViewPixel(x, y), kAimPen);
  view().ComposeFrame();
  const COLORREF aimed = Back().At(520, 380);
  ASSERT_NE(aimed, 0xFFFFFFu);
  for (auto [x, y] : {std::pair{510, 370}, {511, 370}, {510, 371}, {511, 371}})
    EXPECT_EQ(host.ViewPixel(x, y), aimed);
  // The scene copy is the unlabelled frame.
  EXPECT_EQ(doc().m_dcSnapshot.GetPixel(60, 525), Back().At(60, 525));
}

TEST_F(AlienAimTest, LeavingTheModeKeepsThePositionForTheNextTime) {
  StartMatch();
  Type("fddd");
  EXPECT_EQ(doc().m_nAimX, 525);
  ExpectCrosshairShownAt(525, 370);  // the old crosshair never stays behind
  Type("f");
  EXPECT_FALSE(doc().m_bAlienMode);
  view().ComposeFrame();
  view().DrawPlayerLabels();
  EXPECT_EQ(host.ViewPixel(505, 350), Back().At(505, 350)) << "the crosshair is gone";
  Type("f");
  ExpectCrosshairShownAt(525, 370);
  EXPECT_EQ(doc().m_nTurn, 1) << "aiming never passes the turn";
}

TEST_F(AlienAimTest, TheCrosshairHasNoLimitsAndDrawsOnlyWhatLiesInsideTheSceneCopy) {
  StartMatch();
  Type("f" + std::string(75, 'w'));
  EXPECT_EQ(doc().m_nAimY, -5);
  ExpectCrosshairShownAt(510, -5);  // partly above the window
  Type("w");
  EXPECT_EQ(doc().m_nAimY, -10);

  // Wholly off the field to the upper left, and with the magnified square reaching beyond the
  // copy's right and bottom edges.
  struct Place {
    int x, y;
  };
  for (const Place& p : {Place{-60, -60}, Place{-15, 620}, Place{1030, 630}, Place{2000, 300}}) {
    doc().m_nAimX = p.x - 5;
    doc().m_nAimY = p.y;
    Type("d");
    ASSERT_EQ(doc().m_nAimX, p.x);
    ExpectCrosshairShownAt(p.x, p.y);
  }
}

TEST_F(AlienAimTest, TheMagnifierShowsWhatLiesUnderANameLabel) {
  StartMatch("Leftmost", "Right");
  // The left label starts at (50, 520); the magnified square from (55, 515) reaches under it.
  Type("f" + std::string(91, 'a') + std::string(29, 's'));
  ASSERT_EQ(doc().m_nAimX, 55);
  ASSERT_EQ(doc().m_nAimY, 515);
  ExpectCrosshairShownAt(55, 515);
  // The label really is there: its background covers part of the square in the labelled
  // frame, and none of its colours reaches the box's inside.
  view().ComposeFrame();
  view().DrawPlayerLabels();
  EXPECT_EQ(Back().At(60, 525), 0x7800C8u);
  for (int y = 515 - 16; y < 515 + 16; ++y) {
    for (int x = 55 - 16; x < 55 + 16; ++x) {
      if (!OnPen(55, 515, x, y)) {
        ASSERT_NE(host.ViewPixel(x, y), 0x7800C8u) << x << ", " << y;
      }
    }
  }
}

}  // namespace
