// The match state and the player record as built, before any match; the two colour sets.
#include <gtest/gtest.h>

#include <set>

#include "game/bramorii_doc.h"
#include "game/tank.h"
#include "render/raster/cdc.h"

namespace {

TEST(MatchState, ConstructionSetsOnlyWhatStartUpNeeds) {
  CBRAMORIIDoc doc;
  EXPECT_FALSE(doc.m_bStarted);
  EXPECT_EQ(doc.m_nCharge, 0);
  EXPECT_EQ(doc.m_nTreeX, 200);
  EXPECT_EQ(doc.m_nTreeY, 330);
  EXPECT_EQ(doc.m_nHouseX, 400);
  EXPECT_EQ(doc.m_nHouseY, 350);
  EXPECT_EQ(doc.m_penLaser.WidthPx(), 4);
  EXPECT_EQ(doc.m_penLaser.Color(), 0xC00000u);
  EXPECT_EQ(doc.m_penAim.WidthPx(), 3);
  EXPECT_EQ(doc.m_penAim.Color(), 0x406000u);
  EXPECT_EQ(doc.m_brWhite.Color(), 0xFFFFFFu);
  EXPECT_TRUE(doc.m_bmpField.IsEmpty());  // pictures come with the first match
  EXPECT_EQ(doc.m_dcBack.GetPixel(0, 0), CLR_INVALID);
}

TEST(PlayerRecord, SettersStoreValuesUnchecked) {
  CTank tank;
  EXPECT_EQ(tank.m_nMarkSide, -1);
  EXPECT_EQ(tank.GetName(), "");
  tank.SetHealth(-7);
  tank.SetFuel(1000);
  tank.SetName("Вася");
  EXPECT_EQ(tank.GetHealth(), -7);
  EXPECT_EQ(tank.GetFuel(), 1000);
  EXPECT_EQ(tank.GetName(), "Вася");
}

// Draws with every object of one set and returns the colours that reached the surface.
std::set<COLORREF> DrawnColours(CTank& t, bool setA) {
  CBitmap bmp;
  bmp.CreateBitmap(40, 40, 0xFFFFFF);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&bmp);
  dc.SelectObject(setA ? &t.m_brWheelA : &t.m_brWheelB);
  dc.SelectObject(setA ? &t.m_penWheelA : &t.m_penWheelB);
  dc.Ellipse(0, 0, 20, 20);
  dc.SelectObject(setA ? &t.m_brHubA : &t.m_brHubB);
  dc.Ellipse(20, 0, 30, 10);
  dc.SelectObject(setA ? &t.m_penBarrelA : &t.m_penBarrelB);
  dc.MoveTo(0, 30);
  dc.LineTo(39, 30);
  std::set<COLORREF> seen;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) seen.insert(dc.GetPixel(x, y));
  seen.erase(0xFFFFFF);
  return seen;
}

TEST(PlayerRecord, ColourSetsReadBackExactlyAndNeverMeet) {
  CTank tank;
  const std::set<COLORREF> a = DrawnColours(tank, true);
  const std::set<COLORREF> b = DrawnColours(tank, false);
  EXPECT_EQ(a, (std::set<COLORREF>{0x669966, 0x003366, 0x171717}));
  EXPECT_EQ(b, (std::set<COLORREF>{0x679966, 0x013366, 0x181717}));
  for (COLORREF c : a) EXPECT_EQ(b.count(c), 0u) << std::hex << c;
  // Set B is set A with the blue byte raised by one.
  for (COLORREF c : a) EXPECT_EQ(b.count(c + 0x010000), 1u) << std::hex << c;
}

TEST(WheelMarkers, FortyFourStepsMakeAFullTurn) {
  CTank tank;
  for (int i = 0; i < 44; ++i) tank.RollWheels(true);
  EXPECT_EQ(tank.m_dMark1X, 0.0);
  EXPECT_EQ(tank.m_dMark1Y, 5.5);
  EXPECT_EQ(tank.m_dMark2X, 0.0);
  EXPECT_EQ(tank.m_nMarkSide, -1);
}

TEST(WheelMarkers, RightThenLeftComesBack) {
  CTank tank;
  tank.RollWheels(true);
  EXPECT_EQ(tank.m_dMark1X, 0.5);
  tank.RollWheels(false);
  EXPECT_EQ(tank.m_dMark1X, 0.0);
  EXPECT_EQ(tank.m_dMark1Y, 5.5);
  EXPECT_EQ(tank.m_nMarkSide, -1);
}

TEST(WheelMarkers, TurningAtTheEndOfTheHalfCircleFirstOnlyFlipsTheSide) {
  CTank tank;
  for (int i = 0; i < 11; ++i) tank.RollWheels(true);  // x1 reaches +5.5, side becomes +1
  EXPECT_EQ(tank.m_dMark1X, 5.5);
  EXPECT_EQ(tank.m_nMarkSide, 1);
  tank.RollWheels(false);  // reversing: the marker stays, the side flips back
  EXPECT_EQ(tank.m_dMark1X, 5.5);
  EXPECT_EQ(tank.m_nMarkSide, -1);
  tank.RollWheels(false);
  EXPECT_EQ(tank.m_dMark1X, 5.0);
}

}  // namespace
