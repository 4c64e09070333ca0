// What an alien strike on a tank leaves of the field. After the explosion the strike wipes the
// back buffer back to the bare battlefield, craters and all, so a killing strike shows the
// statistics panel over nothing but the field: no tanks, no house, no tree. The field, the house
// and the tree themselves keep what earlier shots did to them, and a new match starts from the
// fresh pictures, its first frame the very one a fresh start draws. A strike that does not kill
// composes the whole scene again for the next turn.
#include <gtest/gtest.h>

#include "game/combat_support.h"
#include "render/statistics_layout.h"
#include "support/game_fixture.h"

namespace {

class StrikeField : public GameTest {
 protected:
  // Marks of an earlier match: a crater in the field, holes in the house and the tree.
  void ScarTheField() {
    view().DrawCrater(600, 590);
    view().PunchHoleDisc(Obstacle::kHouse, 450, 450, 20);
    view().PunchHoleDisc(Obstacle::kTree, 290, 500, 20);
  }
  // The left tank strikes the right one where it stands.
  void StrikeRightTank() {
    ASSERT_TRUE(view().IsRightTankPixel(950, 575));
    doc().m_nTurn = 1;
    left().m_bAlienHelp = true;
    doc().m_nAimX = 940, doc().m_nAimY = 565;  // the strike adds 10 to both
    Type("f");
    Type("i");
  }
};

TEST_F(StrikeField, AKillingStrikeLeavesTheBareFieldUnderThePanel) {
  StartMatch();
  const Snapshot firstFrame = Snapshot::Of(doc().m_dcBack);
  ScarTheField();
  const Snapshot field = Snapshot::Of(doc().m_dcField);
  const Snapshot house = Snapshot::Of(doc().m_dcHouse);
  const Snapshot tree = Snapshot::Of(doc().m_dcTree);
  ASSERT_FALSE(field.pixels == FreshPicture(res::kPicField).pixels);
  right().m_nHealth = 5;

  StrikeRightTank();

  ASSERT_TRUE(view().m_bGameOver);
  EXPECT_TRUE(Snapshot::Of(doc().m_dcField).pixels == field.pixels) << "a strike makes no crater";
  EXPECT_TRUE(Snapshot::Of(doc().m_dcHouse).pixels == house.pixels);
  EXPECT_TRUE(Snapshot::Of(doc().m_dcTree).pixels == tree.pixels);
  // The back buffer: the panel where it is opaque, the field everywhere else. The window shows
  // the same outside the panel's box, where no text is written.
  const Snapshot back = Snapshot::Of(doc().m_dcBack);
  const Snapshot panel = Snapshot::Of(doc().m_dcStats);
  ASSERT_EQ(back.width, field.width);
  ASSERT_EQ(back.height, field.height);
  int wrongBack = 0, wrongWindow = 0;
  for (int y = 0; y < back.height; ++y) {
    for (int x = 0; x < back.width; ++x) {
      const COLORREF over = panel.At(x - kStatisticsPanelX, y - kStatisticsPanelY);
      const bool onPanel = over != CLR_INVALID;
      const COLORREF want = onPanel && over != 0xFFFFFF ? over : field.At(x, y);
      wrongBack += back.At(x, y) != want;
      if (!onPanel && x < host.ViewSurface()->Width() && y < host.ViewSurface()->Height())
        wrongWindow += host.ViewPixel(x, y) != field.At(x, y);
    }
  }
  EXPECT_EQ(wrongBack, 0);
  EXPECT_EQ(wrongWindow, 0);

  // A new match: the fresh pictures, and the first frame a fresh start drew.
  host.PostCommand(res::ID_FILE_NEW);
  ScriptNames("Left", "Right");
  ASSERT_FALSE(Run().has_value());
  EXPECT_FALSE(view().m_bGameOver);
  EXPECT_TRUE(Snapshot::Of(doc().m_dcField).pixels == FreshPicture(res::kPicField).pixels);
  EXPECT_TRUE(Snapshot::Of(doc().m_dcHouse).pixels == FreshPicture(res::kPicHouse).pixels);
  EXPECT_TRUE(Snapshot::Of(doc().m_dcTree).pixels == FreshPicture(res::kPicTree).pixels);
  EXPECT_TRUE(Snapshot::Of(doc().m_dcBack).pixels == firstFrame.pixels);
  host.PaintNow();  // a paint now shows the match, not the statistics
  int differ = 0;
  for (int y = 0; y < host.ViewSurface()->Height() && y < firstFrame.height; ++y)
    for (int x = 0; x < host.ViewSurface()->Width() && x < firstFrame.width; ++x)
      differ += host.ViewPixel(x, y) != firstFrame.At(x, y);
  EXPECT_EQ(differ, 0);
}

TEST_F(StrikeField, AStrikeThatDoesNotKillComposesTheSceneForTheNextTurn) {
  StartMatch();
  ScarTheField();
  const Snapshot field = Snapshot::Of(doc().m_dcField);

  StrikeRightTank();

  ASSERT_FALSE(view().m_bGameOver);
  ASSERT_EQ(right().m_nHealth, 80 - 4 * 3);  // four times the striker's factor
  EXPECT_EQ(doc().m_nTurn, 0);
  EXPECT_TRUE(Snapshot::Of(doc().m_dcField).pixels == field.pixels);
  const Snapshot shown = Snapshot::OfBitmap(*host.ViewSurface());
  view().ComposeFrame();
  view().DrawPlayerLabels();
  const Snapshot scene = Snapshot::Of(doc().m_dcBack);
  int differ = 0;
  for (int y = 0; y < shown.height && y < scene.height; ++y)
    for (int x = 0; x < shown.width && x < scene.width; ++x)
      differ += shown.At(x, y) != scene.At(x, y);
  EXPECT_EQ(differ, 0) << "the window shows the whole scene, house and tanks included";
}

}  // namespace
