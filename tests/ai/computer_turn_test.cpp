// The computer's turn interrupted: a new match begun while the space bar is held (by the
// computer or by a person) starts with no charge, and an open menu holds the computer's keys
// back until it closes, as it holds a person's.
#include <optional>
#include <string>

#include "computer_fixture.h"
#include "framework/virtual_keys.h"
#include "game/shell_state.h"

TEST_F(ComputerTest, ANewMatchBegunDuringAChargeStartsWithoutIt) {
  struct Case {
    const char* name;
    bool personCharges;  // else the computer, at level 2 on the right
  };
  for (const Case& c :
       {Case{"the computer charges", false}, Case{"the person holds space", true}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    bool newMatch = false, newMatchBegun = false;
    int chargeAtStart = -1, firstPower = -1;
    const auto ctrlN = [&](TestHost& h) {
      h.ScriptDialog({res::kDlgNames, {}, IDOK, {}});
      h.PostKeyDown(vk::kControl);
      h.PostCommand(res::ID_FILE_NEW);
      newMatch = true;
    };
    person().turns.push_back([&](TestHost& h) {
      for (int i = 0; i < 30; ++i) h.PostKeyDown(VK_SPACE);
      if (c.personCharges) {
        ctrlN(h);
      } else {
        h.PostKeyUp(VK_SPACE);
      }
    });
    // The first key of the new match: a tap, or the held space bar let go at last.
    person().turns.push_back([&](TestHost& h) {
      newMatchBegun = true;
      chargeAtStart = doc().m_nCharge;
      if (!c.personCharges) h.PostKeyDown(VK_SPACE);
      h.PostKeyUp(VK_SPACE);
    });
    person().watch = [&](TestHost& h) {
      if (!newMatch && !c.personCharges && doc().m_nTurn == 0 && doc().m_nCharge >= 20) ctrlN(h);
      // The left shell's power, read before the computer's answer replaces it.
      if (newMatchBegun && firstPower < 0 && doc().m_tankLeft.m_nShots == 1) firstPower = g_nPower;
    };
    Start(Computers(0, 2), 3);
    Run();
    ASSERT_TRUE(newMatch);
    EXPECT_EQ(chargeAtStart, 0);
    EXPECT_EQ(firstPower, 0) << "the first shot of the new match has no power";
    EXPECT_EQ(doc().m_tankRight.m_nShots, 1) << "the computer played its turn of the new match";
  }
}

TEST_F(ComputerTest, WaitsWhileTheMenuIsOpen) {
  // The menu opens during the thought before the first key and stays open for ten seconds.
  constexpr uint64_t kClosesMs = 10'000;
  bool wasOpen = false;
  int shotsWhileOpen = -1, xWhileOpen = 0, barrelWhileOpen = 0, chargeWhileOpen = -1;
  std::optional<uint64_t> turnBegan;
  person().watch = [&](TestHost& h) {
    if (!turnBegan) turnBegan = h.NowMs();
    const uint64_t now = h.NowMs() - *turnBegan;
    if (!wasOpen) h.SetMenuOpen(wasOpen = true);
    if (now >= kClosesMs && h.MenuOpen()) {
      const CTank& me = doc().m_tankLeft;
      shotsWhileOpen = me.m_nShots;
      xWhileOpen = me.m_nX;
      barrelWhileOpen = me.m_nBarrelY;
      chargeWhileOpen = doc().m_nCharge;
      h.SetMenuOpen(false);
    }
  };
  Start(Computers(2, 0), 11);
  Run();
  ASSERT_TRUE(wasOpen);
  EXPECT_EQ(shotsWhileOpen, 0) << "no shot while the menu was open";
  EXPECT_EQ(xWhileOpen, 100);
  EXPECT_EQ(barrelWhileOpen, 40);
  EXPECT_EQ(chargeWhileOpen, 0);
  EXPECT_EQ(doc().m_tankLeft.m_nShots, 1) << "its turn went on once the menu closed";
}
