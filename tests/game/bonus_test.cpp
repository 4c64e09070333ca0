// The bonus ladder: which hit count earns what, the three pop-ups with their 700 ms, the fourth
// rung's card change, and a rung skipped by a hit that did not run the ladder.
#include "combat_support.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

}  // namespace

// One row gives a hit count and the whole state expected afterwards. Rows are filled by position,
// so reordering the fields silently changes what each row means.
struct LadderCase {
  int hits;
  // The test framework finds this overload when it prints a parameter; without it a failure would
  // show the row's raw bytes.
  friend void PrintTo(const LadderCase& c, std::ostream* os) { *os << c.hits << " hits"; }
  int factor;
  bool alienHelp;
  int health;
  int fuel;
  int popup;  // the picture shown for 700 ms, 0 for none
};

class BonusLadderTest : public CombatTest, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(BonusLadderTest, EachRungPaysItsOwnRewardOnce) {
  const LadderCase& c = GetParam();
  StartMatch();
  CTank& shooter = right();
  // Health and fuel start below the 80 that a refill gives, so rungs 5 and 6 leave a visible
  // change and the other rungs must leave 50 and 20.
  shooter.m_nHealth = 50;
  shooter.m_nFuel = 20;
  // The ladder reads the count and does not raise it, so the rung is set directly and must be
  // unchanged afterwards.
  shooter.m_nHits = c.hits;
  // The pop-up is recognised by a pixel of its picture that the frame below does not have.
  std::vector<COLORREF> atProbe;
  // A negative probeX means not found yet; it also stops both loops at the first match.
  int probeX = -1, probeY = -1;
  COLORREF probe = 0;
  if (c.popup != 0) {
    const Snapshot pic = FreshPicture(c.popup);
    for (int y = 0; y < pic.height && probeX < 0; ++y)
      for (int x = 0; x < pic.width && probeX < 0; ++x)
        if (pic.At(x, y) != kWhite && pic.At(x, y) != Back(300 + x, 200 + y))
          probeX = 300 + x, probeY = 200 + y, probe = pic.At(x, y);
    ASSERT_GE(probeX, 0);
  }
  // The watch calls this after the host has taken the picture, so each entry is what the window
  // shows once that present is done.
  watch.onPresent = [&] { atProbe.push_back(host.ViewPixel(probeX, probeY)); };

  view().ApplyBonusLadder(shooter);

  EXPECT_EQ(shooter.m_nDamageFactor, c.factor);
  EXPECT_EQ(shooter.m_bAlienHelp, c.alienHelp);
  EXPECT_EQ(shooter.m_nHealth, c.health);
  EXPECT_EQ(shooter.m_nFuel, c.fuel);
  EXPECT_EQ(shooter.m_nHits, c.hits);
  EXPECT_FALSE(left().m_bAlienHelp);
  EXPECT_EQ(left().m_nDamageFactor, 3);
  if (c.popup != 0) {
    // The records are not cleared first, so this also relies on StartMatch leaving no sleeps or
    // presents behind.
    ASSERT_EQ(host.Sleeps(), std::vector<uint32_t>{700});
    // Fatal on a mismatch, because the lines below index both presents and both probe values.
    ASSERT_EQ(host.Presents().size(), 2u);
    EXPECT_EQ(host.Presents()[1].timeMs - host.Presents()[0].timeMs, 700u);
    EXPECT_EQ(atProbe[0], probe) << "shown";
    EXPECT_NE(atProbe[1], probe) << "gone after 700 ms";
  } else {
    EXPECT_TRUE(host.Sleeps().empty());
    EXPECT_EQ(host.Presents().size(), c.alienHelp ? 1u : 0u);  // the card's redraw
  }
}

// Each row starts from a new match with factor 3, so rewards do not add up: rung 4 expects 3,
// although a player who had climbed through rung 3 would hold 4.
INSTANTIATE_TEST_SUITE_P(Rungs, BonusLadderTest,
                         ::testing::Values(LadderCase{1, 3, false, 50, 20, 0},
                                           LadderCase{2, 2, false, 50, 20, res::kPicPopDamage},
                                           LadderCase{3, 4, false, 50, 20, res::kPicPopDamage},
                                           LadderCase{4, 3, true, 50, 20, 0},
                                           LadderCase{5, 3, false, 80, 20, res::kPicPopHealth},
                                           LadderCase{6, 3, false, 50, 80, res::kPicPopFuel},
                                           LadderCase{7, 3, false, 50, 20, 0},
                                           LadderCase{0, 3, false, 50, 20, 0}),
                         [](const auto& info) { return "Hits" + std::to_string(info.param.hits); });

struct PopupCase {
  const char* name;
  friend void PrintTo(const PopupCase& c, std::ostream* os) { *os << c.name; }
  void (CBRAMORIIView::*show)();
  int picture;
};

class BonusPopupTest : public CombatTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(BonusPopupTest, PictureOverTheFrameAt300By200For700Ms) {
  const PopupCase& c = GetParam();
  StartMatch();
  const Snapshot frame = Snapshot::Of(doc().m_dcBack);
  const Snapshot pic = FreshPicture(c.picture);
  // An empty picture would make the loops below compare nothing and pass.
  ASSERT_GT(pic.width, 0);
  std::vector<Snapshot> shown;
  watch.onPresent = [&] {
    // Pixels are appended row by row, the order in which Snapshot::At looks them up.
    Snapshot s{pic.width, pic.height, {}};
    for (int y = 0; y < pic.height; ++y)
      for (int x = 0; x < pic.width; ++x) s.pixels.push_back(host.ViewPixel(300 + x, 200 + y));
    shown.push_back(std::move(s));
  };
  (view().*c.show)();

  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(host.Presents()[1].timeMs - host.Presents()[0].timeMs, 700u);
  // Mismatches are summed over the picture, so a broken pop-up gives one failure with a count
  // instead of one per pixel.
  int during = 0, after = 0;
  for (int y = 0; y < pic.height; ++y) {
    for (int x = 0; x < pic.width; ++x) {
      const COLORREF below = frame.At(300 + x, 200 + y);
      const COLORREF want = pic.At(x, y) == kWhite ? below : pic.At(x, y);
      during += shown[0].At(x, y) != want;
      after += shown[1].At(x, y) != below;
    }
  }
  EXPECT_EQ(during, 0) << "the pop-up, transparent where white";
  EXPECT_EQ(after, 0) << "the frame again";
}

INSTANTIATE_TEST_SUITE_P(
    Popups, BonusPopupTest,
    ::testing::Values(PopupCase{"Damage", &CBRAMORIIView::ShowDamageBonus, res::kPicPopDamage},
                      PopupCase{"Health", &CBRAMORIIView::ShowHealthBonus, res::kPicPopHealth},
                      PopupCase{"Fuel", &CBRAMORIIView::ShowFuelBonus, res::kPicPopFuel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatTest, FourthRungTurnsTheCardGreenAtOnce) {
  StartMatch();
  const Snapshot on = FreshPicture(res::kPicCardOn), off = FreshPicture(res::kPicCardOff);
  int differing = 0, wrong = 0;
  left().m_nHits = 4;
  view().ApplyBonusLadder(left());
  for (int y = 0; y < on.height; ++y) {
    for (int x = 0; x < on.width; ++x) {
      // Only pixels that tell the two cards apart count; white ones are skipped.
      if (on.At(x, y) == off.At(x, y) || on.At(x, y) == kWhite) continue;
      ++differing;
      wrong += host.ViewPixel(100 + x, 50 + y) != on.At(x, y);
      wrong += host.ViewPixel(850 + x, 50 + y) == on.At(x, y);  // the right card stays red
    }
  }
  // Without a differing pixel the check for wrong ones would pass without having compared
  // anything.
  EXPECT_GT(differing, 0);
  EXPECT_EQ(wrong, 0);
}

TEST_F(CombatTest, RungReachedByAnAlienHitIsNeverPaid) {
  StartMatch();
  left().m_nHits = 2;  // the second hit came from the saucer: no ladder, factor still 3
  view().ScoreHit(left(), right(), 930, 590);
  // Damage is three times the factor held before the ladder runs: 3 * 3 = 9. Had rung 3 been paid
  // first, it would be 3 * 4 = 12.
  EXPECT_EQ(right().m_nHealth, 80 - 9);
  EXPECT_EQ(left().m_nHits, 3);
  EXPECT_EQ(left().m_nDamageFactor, 4);
  // Rungs 2 and 3 both have a pop-up, so a late payment of rung 2 would make this 2.
  EXPECT_EQ(SleepCount(700), 1);
}
