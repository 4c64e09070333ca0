// The character key map in each state of the game: what acts, and that refused keys change
// nothing and present nothing.
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace {

// The fields a key can change.
struct Snapshot {
  int leftX, rightX, leftBarrelY, rightBarrelY, leftFuel, rightFuel, aimX, aimY;
  int turn;
  bool alienMode;
  bool operator==(const Snapshot&) const = default;
};

class KeyMapTest : public GameTest {
 protected:
  Snapshot Take() {
    const CBRAMORIIDoc& d = doc();
    return {d.m_tankLeft.m_nX,
            d.m_tankRight.m_nX,
            d.m_tankLeft.m_nBarrelY,
            d.m_tankRight.m_nBarrelY,
            d.m_tankLeft.m_nFuel,
            d.m_tankRight.m_nFuel,
            d.m_nAimX,
            d.m_nAimY,
            d.m_nTurn,
            d.m_bAlienMode};
  }
  // Sends one character message, as a held key's repeat would, and reports what changed.
  Snapshot Char(uint32_t ch) {
    host.PostChar(ch);
    EXPECT_FALSE(Run().has_value());
    return Take();
  }
};

struct KeyCase {
  uint32_t ch;
  void (*expect)(Snapshot&);  // edits the starting snapshot into the expected one
  bool presents;
};

const KeyCase kTurnPlay[] = {
    {'w', [](Snapshot& s) { s.leftBarrelY = 41; }, true},
    {'s', [](Snapshot& s) { s.leftBarrelY = 39; }, true},
    {'d', [](Snapshot& s) { s.leftX = 101; }, true},
    {'a', [](Snapshot& s) { s.leftX = 99; }, true},
    {'u', [](Snapshot& s) { s.leftFuel = 60, s.turn = 0; }, true},
    {'f', [](Snapshot& s) { s.alienMode = true; }, true},
    {'i', [](Snapshot&) {}, false},
    {' ', [](Snapshot&) {}, false},
    {'W', [](Snapshot&) {}, false},
    {'D', [](Snapshot&) {}, false},
    {'U', [](Snapshot&) {}, false},
    {'F', [](Snapshot&) {}, false},
    {0x0446, [](Snapshot&) {}, false},  // ц: the "w" key in a Cyrillic layout
    {0x0444, [](Snapshot&) {}, false},  // ф
    {'x', [](Snapshot&) {}, false},
    {13, [](Snapshot&) {}, false},
    {0, [](Snapshot&) {}, false},
};

class TurnPlayKeys : public KeyMapTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TurnPlayKeys, ActOnlyAsTheKeyMapSays) {
  const KeyCase& c = GetParam();
  StartMatch();
  Snapshot expected = Take();
  c.expect(expected);
  EXPECT_EQ(Char(c.ch), expected);
  EXPECT_EQ(!host.Presents().empty(), c.presents);
}

INSTANTIATE_TEST_SUITE_P(KeyMap, TurnPlayKeys, ::testing::ValuesIn(kTurnPlay));

const KeyCase kAiming[] = {
    {'d', [](Snapshot& s) { s.aimX = 515; }, true},
    {'a', [](Snapshot& s) { s.aimX = 505; }, true},
    {'w', [](Snapshot& s) { s.aimY = 365; }, true},
    {'s', [](Snapshot& s) { s.aimY = 375; }, true},
    {'f', [](Snapshot& s) { s.alienMode = false; }, true},
    {'i', [](Snapshot&) {}, false},  // no help earned: the mode stays
    {'u', [](Snapshot&) {}, false},
    {' ', [](Snapshot&) {}, false},
    {'D', [](Snapshot&) {}, false},
};

class AimingKeys : public KeyMapTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(AimingKeys, ActOnlyAsTheKeyMapSays) {
  const KeyCase& c = GetParam();
  StartMatch();
  Char('f');
  host.ClearRecords();
  Snapshot expected = Take();
  c.expect(expected);
  EXPECT_EQ(Char(c.ch), expected);
  EXPECT_EQ(!host.Presents().empty(), c.presents);
}

INSTANTIATE_TEST_SUITE_P(KeyMap, AimingKeys, ::testing::ValuesIn(kAiming));

TEST_F(KeyMapTest, SpaceDuringTheMatchDoesNothingButEndsItsStatisticsScreen) {
  StartMatch();
  EXPECT_EQ(Type(" "), std::nullopt);
  view().m_bGameOver = true;
  host.PostChar(' ');
  host.PostKeyUp(VK_SPACE);  // never reached: the character ends the program first
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(host.PendingMessages(), 1u);
}

TEST_F(KeyMapTest, AfterTheMatchOnlyTheAimingKeysAct) {
  StartMatch();
  view().m_bGameOver = true;
  const Snapshot before = Take();
  for (uint32_t ch : {'w', 's', 'd', 'a', 'u'}) EXPECT_EQ(Char(ch), before);
  EXPECT_TRUE(host.Presents().empty());
  EXPECT_TRUE(Char('f').alienMode);
  EXPECT_EQ(Char('d').aimX, 515);
}

TEST_F(KeyMapTest, AimingKeysBeforeTheFirstMatchDrawNothingAndDoNotFail) {
  // Characters handled while the title menu is still open: no pictures exist yet.
  host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, [&] {
                       for (uint32_t ch : {'f', 'd', 'w', 'i', 'u', 'a', 'f'})
                         view().OnChar(ch, 1, 0);
                     }});
  ScriptNames("A", "B");
  ASSERT_FALSE(Boot().has_value());
  // The set-up puts back whatever the aiming keys changed.
  EXPECT_FALSE(doc().m_bAlienMode);
  EXPECT_EQ(doc().m_nAimX, 510);
  EXPECT_EQ(doc().m_nAimY, 370);
}

TEST_F(KeyMapTest, OnlyTheActivePlayerMovesAndTheTurnPassesOnlyAfterAShot) {
  StartMatch();
  Type("ddww");
  EXPECT_EQ(left().m_nX, 102);
  EXPECT_EQ(right().m_nX, 950);
  EXPECT_EQ(doc().m_nTurn, 1);
  Type("u");
  EXPECT_EQ(doc().m_nTurn, 0);
  Type("aw");
  EXPECT_EQ(right().m_nX, 949);
  EXPECT_EQ(right().m_nBarrelY, 41);
  EXPECT_EQ(left().m_nBarrelY, 42);
}

}  // namespace
