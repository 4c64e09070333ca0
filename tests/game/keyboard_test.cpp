// The character key map in each state of the game: what acts, and that refused keys change
// nothing, sound nothing and present nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace {

// The fields a key can change.
struct KeyState {
  int leftX, rightX, leftBarrelX, leftBarrelY, rightBarrelX, rightBarrelY;
  int leftFuel, rightFuel, leftHealth, rightHealth, leftShots, rightShots;
  bool leftHelp, rightHelp;
  int aimX, aimY, seed, turn;
  bool alienMode, gameOver;
  // Compares every field, so a key that changes something unexpected fails its case. A field added
  // later joins the comparison by itself, but Take and the printer must be extended by hand.
  bool operator==(const KeyState&) const = default;
};

// gtest prints both states with this when they differ. A field left out here could make two
// unequal states look the same in the report.
std::ostream& operator<<(std::ostream& os, const KeyState& s) {
  return os << "left x " << s.leftX << " barrel (" << s.leftBarrelX << ", " << s.leftBarrelY
            << ") fuel " << s.leftFuel << " health " << s.leftHealth << " shots " << s.leftShots
            << " help " << s.leftHelp << "; right x " << s.rightX << " barrel (" << s.rightBarrelX
            << ", " << s.rightBarrelY << ") fuel " << s.rightFuel << " health " << s.rightHealth
            << " shots " << s.rightShots << " help " << s.rightHelp << "; aim (" << s.aimX << ", "
            << s.aimY << ") seed " << s.seed << " turn " << s.turn << " mode " << s.alienMode
            << " over " << s.gameOver;
}

enum class State {
  kTurnPlay,
  kRightsTurn,
  kAiming,
  kAimingLeftHelp,
  kAimingRightHelp,
  kMatchOver,
  kMatchOverAiming
};

class KeyMapTest : public GameTest {
 protected:
  // The values are matched to KeyState by position. Most are ints, so swapping two of them would
  // still compile and quietly mix up the fields.
  KeyState Take() {
    const CBRAMORIIDoc& d = doc();
    const CTank& l = d.m_tankLeft;
    const CTank& r = d.m_tankRight;
    return {l.m_nX,       r.m_nX,     l.m_nBarrelX,   l.m_nBarrelY,   r.m_nBarrelX,
            r.m_nBarrelY, l.m_nFuel,  r.m_nFuel,      l.m_nHealth,    r.m_nHealth,
            l.m_nShots,   r.m_nShots, l.m_bAlienHelp, r.m_bAlienHelp, d.m_nAimX,
            d.m_nAimY,    d.m_nSeed,  d.m_nTurn,      d.m_bAlienMode, view().m_bGameOver};
  }
  // Sends one character message, as a held key's repeat would, and reports the state after it.
  KeyState Char(uint32_t ch) {
    // The character goes through the message queue, and Run then handles it. An empty result from
    // Run means the program has not ended.
    host.PostChar(ch);
    EXPECT_FALSE(Run().has_value());
    return Take();
  }
  void Enter(State state) {
    StartMatch();
    switch (state) {
      case State::kTurnPlay:
        break;
      case State::kRightsTurn:
        // Turn 0 is the right player and 1 the left. It is set directly, because passing the turn
        // with a shot would also change fuel, shots and the picture.
        doc().m_nTurn = 0;
        break;
      case State::kAimingLeftHelp:
        left().m_bAlienHelp = true;
        Char('f');
        break;
      case State::kAimingRightHelp:
        // The turn stays with the left player, so this help belongs to the one who is waiting.
        // That is the case in which "i" must be refused.
        right().m_bAlienHelp = true;
        Char('f');
        break;
      case State::kAiming:
        Char('f');
        break;
      case State::kMatchOver:
        view().m_bGameOver = true;
        break;
      case State::kMatchOverAiming:
        view().m_bGameOver = true;
        // Aiming can still be entered after the match, so the ordinary key is enough to get here.
        Char('f');
        break;
    }
    // Drops the presents, sounds and pauses made by the set-up. The checks for empty records can
    // then speak about the tested key alone.
    host.ClearRecords();
  }
};

// One row of the key map. The expectation is a plain function pointer, so the lambdas in the table
// cannot capture anything.
struct KeyCase {
  State state;
  uint32_t ch;
  void (*expect)(KeyState&);  // edits the starting state into the expected one
};

// Leaves the state as it is. The test takes an unchanged state as the sign of a refused key and
// then also demands silence and no drawing.
void Refused(KeyState&) {}

std::string StateName(State s) {
  switch (s) {
    case State::kTurnPlay:
      return "TurnPlay";
    case State::kRightsTurn:
      return "RightsTurn";
    case State::kAiming:
      return "Aiming";
    case State::kAimingLeftHelp:
      return "AimingLeftHelp";
    case State::kAimingRightHelp:
      return "AimingRightHelp";
    case State::kMatchOver:
      return "MatchOver";
    case State::kMatchOverAiming:
      return "MatchOverAiming";
  }
  return "";
}

// Expected values are absolute and rest on the starting position: tanks at x 100 and 950,
// crosshair at (510, 370). One "d" gives 101 for the left tank, or 515 for the crosshair while
// aiming. Only the seed is relative, moving on by 153 with a strike.
const KeyCase kKeys[] = {
    // Turn play: the left player moves.
    {State::kTurnPlay, 'w', [](KeyState& s) { s.leftBarrelY = 41, s.leftBarrelX = 28; }},
    {State::kTurnPlay, 's', [](KeyState& s) { s.leftBarrelY = 39, s.leftBarrelX = 31; }},
    {State::kTurnPlay, 'd', [](KeyState& s) { s.leftX = 101; }},
    {State::kTurnPlay, 'a', [](KeyState& s) { s.leftX = 99; }},
    {State::kTurnPlay, 'u', [](KeyState& s) { s.leftFuel = 60, s.leftShots = 1, s.turn = 0; }},
    {State::kTurnPlay, 'f', [](KeyState& s) { s.alienMode = true; }},
    {State::kTurnPlay, 'i', Refused},
    {State::kTurnPlay, ' ', Refused},  // the cannon lives on key-down and key-up
    {State::kTurnPlay, 'W', Refused},
    {State::kTurnPlay, 'D', Refused},
    {State::kTurnPlay, 'U', Refused},
    {State::kTurnPlay, 'F', Refused},
    {State::kTurnPlay, 'I', Refused},
    {State::kTurnPlay, 0x0446, Refused},  // ц: the "w" key in a Cyrillic layout
    {State::kTurnPlay, 0x0444, Refused},  // ф: the "a" key
    {State::kTurnPlay, 0x0433, Refused},  // г: the "u" key
    {State::kTurnPlay, 'x', Refused},
    {State::kTurnPlay, 13, Refused},
    {State::kTurnPlay, 0, Refused},
    // The right player's turn: the same keys act on the right tank only.
    {State::kRightsTurn, 'w', [](KeyState& s) { s.rightBarrelY = 41, s.rightBarrelX = 28; }},
    {State::kRightsTurn, 'd', [](KeyState& s) { s.rightX = 951; }},
    {State::kRightsTurn, 'a', [](KeyState& s) { s.rightX = 949; }},
    {State::kRightsTurn, 'u', [](KeyState& s) { s.rightFuel = 60, s.rightShots = 1, s.turn = 1; }},
    // Aiming: the crosshair keys move the crosshair, never the tank.
    {State::kAiming, 'd', [](KeyState& s) { s.aimX = 515; }},
    {State::kAiming, 'a', [](KeyState& s) { s.aimX = 505; }},
    {State::kAiming, 'w', [](KeyState& s) { s.aimY = 365; }},
    {State::kAiming, 's', [](KeyState& s) { s.aimY = 375; }},
    {State::kAiming, 'f', [](KeyState& s) { s.alienMode = false; }},
    {State::kAiming, 'i', Refused},  // no help earned: the mode stays
    {State::kAiming, 'u', Refused},
    {State::kAiming, ' ', Refused},
    {State::kAiming, 'D', Refused},
    {State::kAiming, 'S', Refused},
    // With help earned, "i" strikes only for the player whose turn it is.
    {State::kAimingLeftHelp, 'i',
     [](KeyState& s) { s.leftHelp = false, s.turn = 0, s.alienMode = false, s.seed += 153; }},
    {State::kAimingRightHelp, 'i', Refused},
    // After the match: only the aiming keys act.
    {State::kMatchOver, 'w', Refused},
    {State::kMatchOver, 's', Refused},
    {State::kMatchOver, 'd', Refused},
    {State::kMatchOver, 'a', Refused},
    {State::kMatchOver, 'u', Refused},
    {State::kMatchOver, 'i', Refused},
    {State::kMatchOver, 'f', [](KeyState& s) { s.alienMode = true; }},
    {State::kMatchOverAiming, 'd', [](KeyState& s) { s.aimX = 515; }},
    {State::kMatchOverAiming, 'w', [](KeyState& s) { s.aimY = 365; }},
    {State::kMatchOverAiming, 'f', [](KeyState& s) { s.alienMode = false; }},
};

class KeyInState : public KeyMapTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyInState, ActsOnlyAsTheKeyMapSays) {
  const KeyCase& c = GetParam();
  Enter(c.state);
  const KeyState before = Take();
  // Starting from a copy means a row names only what its key changes, and every field it does not
  // mention must stay equal.
  KeyState expected = before;
  c.expect(expected);
  EXPECT_EQ(Char(c.ch), expected);
  // A refused key must leave no trace at all, not even a needless repaint of the same picture.
  if (expected == before) {
    EXPECT_TRUE(host.Presents().empty());
    EXPECT_TRUE(host.Sounds().empty());
    EXPECT_TRUE(host.Sleeps().empty());
  } else {
    EXPECT_FALSE(host.Presents().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(KeyMap, KeyInState, ::testing::ValuesIn(kKeys), [](const auto& info) {
  const uint32_t ch = info.param.ch;
  // gtest allows only letters, digits and underscores in these names, so other keys appear as
  // numbers: a space becomes "code32". The index at the end keeps every name unique.
  const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
  return StateName(info.param.state) + "_" +
         (plain ? std::string(1, static_cast<char>(ch)) : "code" + std::to_string(ch)) + "_" +
         std::to_string(info.index);
});

TEST_F(KeyMapTest, SpaceEndsTheProgramOnlyAfterTheMatch) {
  StartMatch();
  // During the match the same character is harmless, and Run returns without an exit code.
  EXPECT_EQ(Type(" "), std::nullopt);
  view().m_bGameOver = true;
  host.PostChar(' ');
  host.PostKeyUp(VK_SPACE);  // never reached: the character ends the program first
  EXPECT_EQ(Run(), 0);
  // The key-up is still waiting in the queue, which shows that the loop stopped at the character.
  EXPECT_EQ(host.PendingMessages(), 1u);
}

TEST_F(KeyMapTest, AfterTheMatchAStrikeStillRunsAndARepaintShowsTheStatisticsAgain) {
  StartMatch();
  left().m_bAlienHelp = true;
  view().m_bGameOver = true;
  host.PaintNow();
  // A copy of the pixels, since the window's surface is drawn over by the strike and compared
  // again later.
  const std::vector<COLORREF> statistics(
      host.ViewSurface()->Bits(),
      host.ViewSurface()->Bits() + host.ViewSurface()->Width() * host.ViewSurface()->Height());
  const int seed = doc().m_nSeed;
  // "f" starts aiming, "d" moves the crosshair and "i" strikes with the left player's help. The
  // strike then ends the aiming mode and passes the turn, just as during a match.
  Type("fdi");
  EXPECT_EQ(doc().m_nSeed, seed + 153) << "the strike ran";
  EXPECT_FALSE(left().m_bAlienHelp);
  EXPECT_EQ(doc().m_nTurn, 0);
  EXPECT_FALSE(doc().m_bAlienMode);
  // Reads the surface anew on each call, because it is needed both after the strike and after the
  // repaint.
  const auto shown = [&] {
    return std::vector<COLORREF>(
        host.ViewSurface()->Bits(),
        host.ViewSurface()->Bits() + host.ViewSurface()->Width() * host.ViewSurface()->Height());
  };
  EXPECT_FALSE(shown() == statistics) << "the battlefield shows after the strike";
  host.PaintNow();
  EXPECT_TRUE(shown() == statistics);
}

TEST_F(KeyMapTest, AimingKeysBeforeTheFirstMatchDrawNothingAndDoNotFail) {
  // Characters handled while the title menu is still open: no pictures exist yet.
  size_t presentsBefore = 0, presentsAfter = 0;
  KeyState before{}, after{};
  // The callback runs while the menu is open and calls the key handler directly, so the keys
  // arrive before any match has been set up. Counting presents on both sides of the loop isolates
  // what the keys drew.
  host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, [&] {
                       before = Take();
                       presentsBefore = host.Presents().size();
                       for (uint32_t ch : {'f', 'd', 'w', 'i', 'u', 'a', 's', ' ', 'f', 'f'})
                         view().OnChar(ch, 1, 0);
                       presentsAfter = host.Presents().size();
                       after = Take();
                     }});
  ScriptNames("A", "B");
  ASSERT_FALSE(Boot().has_value());
  EXPECT_EQ(presentsAfter, presentsBefore) << "the title picture stays";
  // The three fields that may change are copied across first, so the comparison that follows is
  // strict about all the others, such as fuel, shots and turn.
  before.alienMode = after.alienMode, before.aimX = after.aimX, before.aimY = after.aimY;
  EXPECT_EQ(after, before) << "only the mode and the crosshair may change";
  // The set-up puts back whatever the aiming keys changed.
  EXPECT_FALSE(doc().m_bAlienMode);
  EXPECT_EQ(doc().m_nAimX, 510);
  EXPECT_EQ(doc().m_nAimY, 370);
}

TEST_F(KeyMapTest, OnlyTheActivePlayerMovesAndTheTurnPassesOnlyAfterAShot) {
  StartMatch();
  // Two steps and two barrel moves, then "f" switches to aiming, where "d" moves the crosshair,
  // and "f" switches back. The tank therefore stands at 102 and not 103.
  Type("ddwwfdf");
  EXPECT_EQ(left().m_nX, 102);
  EXPECT_EQ(right().m_nX, 950);
  EXPECT_EQ(doc().m_nTurn, 1);
  Type("u");
  EXPECT_EQ(doc().m_nTurn, 0);
  // The same keys now drive the right tank, from 950 to 949 and barrel 40 to 41, while the left
  // barrel stays at 42.
  Type("aw");
  EXPECT_EQ(right().m_nX, 949);
  EXPECT_EQ(right().m_nBarrelY, 41);
  EXPECT_EQ(left().m_nBarrelY, 42);
}

}  // namespace
