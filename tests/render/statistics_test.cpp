// The statistics screen against a reference: the expected texts written with the same raster
// layer, in Arial at height 30, at the positions the screen promises, over the panel laid on the
// last frame. The table of cases gives the texts literally, so a wrong digit, a wrong place or a
// wrong winner shows up as differing pixels.
#include <string>
#include <vector>

#include "render/pixel_helpers.h"
#include "support/game_fixture.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// What the screen must say, digits as they must appear.
struct Expected {
  std::string winner;
  std::string shotsLeft, shotsRight, hitsLeft, hitsRight, accuracyLeft, accuracyRight;
};

class StatisticsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartMatch("Маша", "Petr");
  }

  void SetCounters(CTank& tank, int shots, int hits) {
    tank.m_nShots = shots;
    tank.m_nHits = hits;
  }

  // The window as it must look: the back buffer as presented, then every text in order.
  std::vector<COLORREF> ReferenceScreen(const Expected& e) {
    Scratch ref(1010, 639, kWhite);
    SettledBack();
    ref.dc.BitBlt(0, 0, 1035, 639, &doc().m_dcBack, 0, 0, SRCCOPY);
    CFont font;
    font.CreateFont(30, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x20, "Arial");
    ref.dc.SelectObject(&font);
    ref.dc.SetBkColor(0xFFECCC);
    ref.dc.SetTextColor(0x3333CC);
    ref.dc.TextOut(250, 200, "ПОБЕДИЛ ");
    ref.dc.TextOut(400, 200, e.winner);
    ref.dc.SetTextColor(0x000000);
    ref.dc.TextOut(350, 230, left().m_strName);
    ref.dc.TextOut(520, 230, right().m_strName);
    ref.dc.TextOut(170, 260, "ВЫСТРЕЛОВ:");
    ref.dc.TextOut(170, 300, "ПОПАДАНИЙ:");
    ref.dc.TextOut(200, 340, "%:");
    auto digits = [&](int x, int y, const std::string& number, bool percent) {
      for (char d : number) {
        ref.dc.TextOut(x, y, std::string(1, d));
        x += 15;
      }
      if (percent) ref.dc.TextOut(x, y, "%");
    };
    digits(370, 260, e.shotsLeft, false);
    digits(540, 260, e.shotsRight, false);
    digits(370, 300, e.hitsLeft, false);
    digits(540, 300, e.hitsRight, false);
    digits(370, 340, e.accuracyLeft, true);
    digits(540, 340, e.accuracyRight, true);
    ref.dc.TextOut(200, 400, "Для выхода нажмите 'Пробел' ");
    ref.dc.SelectObject(static_cast<CFont*>(nullptr));
    return Snapshot(ref.bitmap);
  }

  // The window's top 639 rows, where the statistics screen lives.
  std::vector<COLORREF> Window() {
    const CBitmap& surface = host.ViewPixels();
    std::vector<COLORREF> rows;
    for (int y = 0; y < 639; ++y) {
      for (int x = 0; x < 1010; ++x) rows.push_back(At(surface, x, y));
    }
    return rows;
  }

  static int Differences(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
};

TEST_F(StatisticsTest, AccuracyIsTruncatedAfterTheDivisionAndWrittenDigitByDigit) {
  struct Case {
    int shots, hits;
    Expected expected;
  };
  // The right player keeps 10 shots and 7 hits; the left player's counters vary.
  const Case cases[] = {
      {12, 5, {"Маша", "12", "10", "5", "7", "41", "70"}},
      {50, 29, {"Маша", "50", "10", "29", "7", "57", "70"}},  // not 58
      {20, 23, {"Маша", "20", "10", "23", "7", "114", "70"}},
      {4, 5, {"Маша", "4", "10", "5", "7", "125", "70"}},  // no cap at 100
      {4, 0, {"Маша", "4", "10", "0", "7", "0", "70"}},    // "%" right after the single 0
      {0, 0, {"Маша", "0", "10", "0", "7", "0", "70"}},    // no shot: 0, not a division by zero
      {1000, 999, {"Маша", "1000", "10", "999", "7", "99", "70"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hits) + " hits of " + std::to_string(c.shots));
    view().ComposeFrame();
    view().DrawPlayerLabels();
    SetCounters(left(), c.shots, c.hits);
    SetCounters(right(), 10, 7);
    view().DrawStatistics();
    EXPECT_EQ(Differences(Window(), ReferenceScreen(c.expected)), 0);
  }
}

TEST_F(StatisticsTest, WinnerIsTheRightPlayerOnlyWhenTheLeftHealthIsBelowZero) {
  struct Case {
    int leftHealth, rightHealth;
    const char* winner;
  };
  const Case cases[] = {{-2, 30, "Petr"}, {0, 30, "Маша"}, {45, -1, "Маша"}, {-1, -1, "Petr"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.leftHealth) + " / " + std::to_string(c.rightHealth));
    left().SetHealth(c.leftHealth);
    right().SetHealth(c.rightHealth);
    SetCounters(left(), 3, 1);
    SetCounters(right(), 6, 6);
    view().ComposeFrame();
    view().DrawPlayerLabels();
    view().DrawStatistics();
    EXPECT_EQ(Differences(Window(), ReferenceScreen({c.winner, "3", "6", "1", "6", "33", "100"})),
              0);
  }
}

TEST_F(StatisticsTest, PanelGoesIntoTheBackBufferAndTheTextsOnlyIntoTheWindow) {
  view().ComposeFrame();
  view().DrawPlayerLabels();
  Scratch expected(1035, 639, kWhite);
  SettledBack();
  expected.dc.BitBlt(0, 0, 1035, 639, &doc().m_dcBack, 0, 0, SRCCOPY);
  const res::Picture& panel = Pic(res::kPicStats);
  ASSERT_EQ(panel.width, 688);
  ASSERT_EQ(panel.height, 624);
  for (int j = 0; j < panel.height; ++j) {
    for (int i = 0; i < panel.width; ++i) {
      if (panel.At(i, j) != kWhite) expected.dc.SetPixel(100 + i, 50 + j, panel.At(i, j));
    }
  }
  view().DrawStatistics();
  EXPECT_EQ(CountDifferences(SettledBack(), expected.bitmap, 0, 0, 1035, 639, "back buffer"), 0);
  // A later present shows the panel without the texts.
  view().PresentFrame();
  int red = 0;
  for (COLORREF c : Window()) red += c == 0x3333CC;
  EXPECT_EQ(red, 0);
}

TEST_F(StatisticsTest, EveryPaintAfterTheEndOfTheMatchDrawsTheWholeScreenAgain) {
  SetCounters(left(), 12, 5);
  SetCounters(right(), 9, 4);
  left().SetHealth(-4);
  view().ComposeFrame();
  view().DrawPlayerLabels();
  view().DrawStatistics();
  view().m_bGameOver = true;
  const std::vector<COLORREF> reference =
      ReferenceScreen({"Petr", "12", "9", "5", "4", "41", "44"});
  for (int paint = 0; paint < 2; ++paint) {
    view().PresentFrame();  // something wiped the texts, as a window passing over would
    host.PaintNow();
    EXPECT_EQ(Differences(Window(), reference), 0) << "paint " << paint;
  }
}

}  // namespace
