// The computer's choices where they matter: from a table of positions, the kind of attack it
// plans and how far it drives (the earned strike, the laser where the beam reaches, a drive out
// of a spot from which nothing hits), the pause before its first key and the length of its turn;
// and over many seeds, how often each level slips and that a slipped shell still flies at the
// opponent.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "ai/key_script.h"
#include "ai/planner.h"
#include "ai/prediction_frame.h"
#include "ai/predictor.h"
#include "computer_fixture.h"
#include "game/hit_colours.h"

namespace {

void Close(CBRAMORIIView& v) {
  v.GetDoc()->m_tankLeft.m_nX = 600;
  v.GetDoc()->m_tankRight.m_nX = 760;
}

void Level(CTank& t, int rise) {
  t.m_nBarrelY = rise;
  t.m_nBarrelX = static_cast<int>(std::sqrt(2500.0 - rise * rise));
}

// A roof of tree colour over the left tank and a wall before it: no shell or beam gets out from
// where it stands, and it may still drive back from under it.
void Penned(CBRAMORIIView& v) {
  CDC& field = v.GetDoc()->m_dcField;
  const int x = v.GetDoc()->m_tankLeft.m_nX;
  for (int y = 420; y < 600; ++y) {
    for (int px = x - 5; px <= x + 75; ++px) {
      if (y < 430 || px >= x + 60) field.SetPixel(px, y, hit_colours::kTree[1]);
    }
  }
}

}  // namespace

TEST_F(ComputerTest, PlansTheAttackThePositionCallsFor) {
  struct Case {
    const char* name;
    std::function<void(CBRAMORIIView&)> arrange;
    ai::AttackKind kind;
    bool drives;
  };
  const Case cases[] = {
      {"the opening: the cannon from where it stands", [](CBRAMORIIView&) {},
       ai::AttackKind::kCannon, false},
      {"close together, barrels level: the beam reaches",
       [](CBRAMORIIView& v) {
         Close(v);
         Level(v.GetDoc()->m_tankLeft, 0);
       },
       ai::AttackKind::kLaser, false},
      {"the same without fuel: the cannon",
       [](CBRAMORIIView& v) {
         Close(v);
         Level(v.GetDoc()->m_tankLeft, 0);
         v.GetDoc()->m_tankLeft.m_nFuel = 0;
       },
       ai::AttackKind::kCannon, false},
      {"a strike earned: the strike",
       [](CBRAMORIIView& v) { v.GetDoc()->m_tankLeft.m_bAlienHelp = true; },
       ai::AttackKind::kStrike, false},
      {"penned in: it drives out first", Penned, ai::AttackKind::kCannon, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Start(Computers(3, 0));
    c.arrange(view());
    view().ComposeFrame();
    view().DrawPlayerLabels();
    const ai::Plan plan = ai::FindBestAttack(doc(), true);
    EXPECT_EQ(plan.kind, c.kind);
    EXPECT_TRUE(plan.hits);
    EXPECT_EQ(plan.drive != 0, c.drives) << plan.drive;
    EXPECT_LE(std::abs(plan.drive), ai::kMaxDrive);

    // A moment of thought before the first key, and the whole turn within its budget.
    const std::vector<ai::ScriptedKey> keys =
        ai::ScriptPlan(plan, {doc().m_tankLeft.m_nBarrelY, doc().m_bAlienMode, 0});
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front().delayMs, ai::kThinkMs);
    uint32_t total = 0;
    for (const ai::ScriptedKey& k : keys) total += k.delayMs;
    EXPECT_LE(total, ai::kTurnBudgetMs);

    // Played for real, it does what it planned.
    const CTank& me = doc().m_tankLeft;
    const int startX = me.m_nX, health = doc().m_tankRight.m_nHealth, fuel = me.m_nFuel;
    Run();
    EXPECT_EQ(me.m_nX, startX + plan.drive);
    EXPECT_LT(doc().m_tankRight.m_nHealth, health) << "the attack hit";
    EXPECT_EQ(me.m_nFuel < fuel, c.kind == ai::AttackKind::kLaser);
  }
}

TEST_F(ComputerTest, LowerLevelsSlipMoreYetAlwaysShootAtTheOpponent) {
  // Over the same forty seeds from the opening, for the left and the right player.
  constexpr int kSeeds = 40;
  int slips[4] = {};
  for (bool isLeft : {true, false}) {
    Fresh();
    Start(Computers(0, 0));
    const ai::Plan best = ai::FindBestAttack(doc(), isLeft);
    ASSERT_TRUE(best.hits);
    for (int level = 1; level <= 3; ++level) {
      for (uint64_t seed = 0; seed < kSeeds; ++seed) {
        const ai::Plan plan = ai::MakePlan(doc(), isLeft, level, seed);
        if (plan.barrelY == best.barrelY && plan.power == best.power) continue;
        ++slips[level];
        SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
        ai::PredictionFrame frame(doc());
        CTank& me = frame.Tank(isLeft);
        me.m_nBarrelY = plan.barrelY;
        me.m_nBarrelX = static_cast<int>(std::sqrt(2500.0 - plan.barrelY * plan.barrelY));
        frame.Compose();
        const ShellStop stop = ai::PredictShell(frame, isLeft, plan.power);
        ASSERT_NE(stop.end, ShellEnd::kNone);
        const int opponentX = frame.Tank(!isLeft).m_nX;
        EXPECT_LT(std::abs(stop.x - opponentX), std::abs(stop.x - me.m_nX))
            << "the shell lands nearer the opponent than itself";
      }
    }
  }
  EXPECT_EQ(slips[3], 0) << "level 3 aims true";
  EXPECT_GT(slips[2], 0);
  EXPECT_GT(slips[1], slips[2]) << "the beginner slips more often than level 2";
}
