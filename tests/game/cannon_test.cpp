// The cannon played by key events on the test host: charging and the gauge, the shell's flight
// step by step against the flight formula, what stops a shell and what it flies through, the
// gates that refuse the space bar, and a whole duel up to the statistics screen.
#include <algorithm>
#include <climits>
#include <cmath>

#include "combat_support.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

int Turn(TankSide side) {
  return side == TankSide::kLeft ? 1 : 0;
}

}  // namespace

class CannonTest : public CombatTest {
 protected:
  CTank& Tank(TankSide side) { return side == TankSide::kLeft ? left() : right(); }
  CTank& Opponent(TankSide side) { return side == TankSide::kLeft ? right() : left(); }
  void GiveTurn(TankSide side) { doc().m_nTurn = static_cast<uint8_t>(Turn(side)); }
  // Moves the house and the tree off the field, so nothing but the ground stops a shell.
  void ClearField() {
    doc().m_nHouseX = 5000;
    doc().m_nTreeX = 5000;
  }
  // True when the window shows the statistics panel over the last frame.
  bool StatisticsShown() {
    const Snapshot panel = FreshPicture(res::kPicStats);
    int matched = 0, opaque = 0;
    for (int y = 0; y < panel.height; y += 7) {
      for (int x = 0; x < panel.width; x += 7) {
        if (panel.At(x, y) == kWhite || 50 + y >= doc().m_dcBack.Height()) continue;
        ++opaque;
        matched += Back(100 + x, 50 + y) == panel.At(x, y);
      }
    }
    return opaque > 0 && matched == opaque;
  }
};

// --- Flight ---

struct FlightCase {
  const char* name;
  friend void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }
  TankSide side;
  int charge;
  int barrelX, barrelY;
  size_t steps;  // the step at which the shell reaches the ground line
  ShellPoint first, second;
  int checkStep;  // 1-based step checked against `atCheck` (0: none)
  ShellPoint atCheck;
  ShellPoint last;
};

class CannonFlightTest : public CannonTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(CannonFlightTest, ShellFollowsTheFlightFormulaStepByStep) {
  const FlightCase& c = GetParam();
  StartMatch();
  ClearField();
  GiveTurn(c.side);
  Tank(c.side).m_nBarrelX = c.barrelX;
  Tank(c.side).m_nBarrelY = c.barrelY;
  Charge(c.charge);
  host.ClearRecords();
  const uint64_t released = host.NowMs();
  WatchSteps();
  Release();

  EXPECT_EQ(g_nPower, c.charge / 5);
  EXPECT_EQ(g_nShellDirX, c.side == TankSide::kLeft ? c.barrelX : -c.barrelX);
  EXPECT_EQ(g_nShellDirY, c.barrelY);
  const std::vector<StepRecord> seen = DistinctSteps();
  ASSERT_EQ(seen.size(), c.steps + 2);  // and the explosion's two later frames
  const Snapshot ball = FreshPicture(res::kPicBall);
  ASSERT_EQ(ball.width, 14);
  for (size_t k = 0; k < c.steps; ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    EXPECT_EQ(seen[k].timeMs, released + 5 * (k + 1));  // one 5 ms pause per step
    // At t = (k + 1) / 10 the shell has gone P / 10 barrels along the barrel and fallen
    // 5 t^2; truncation and the drift of the summed t leave it at most one pixel short.
    const double t = (k + 1) / 10.0, p = c.charge / 5;
    const CTank& s = Tank(c.side);
    const bool isLeft = c.side == TankSide::kLeft;
    const double x = (isLeft ? s.m_nX + 20 + c.barrelX : s.m_nX - 25 - c.barrelX) +
                     p * t * (isLeft ? c.barrelX : -c.barrelX) / 10;
    const double y = s.m_nY - 50 - c.barrelY - p * t * c.barrelY / 10 + 5 * t * t;
    EXPECT_LT(std::abs(seen[k].shell.x - x), 1.5) << seen[k].shell.x << " near " << x;
    EXPECT_LT(std::abs(seen[k].shell.y - y), 1.5) << seen[k].shell.y << " near " << y;
    // Every step but the last shows the ball centred on the shell's position, transparent
    // where the picture is yellow.
    int ballPixels = 0, wrong = 0;
    for (int j = 0; j < 14 && k + 1 < c.steps; ++j) {
      for (int i = 0; i < 14; ++i) {
        if (ball.At(i, j) == 0x00FFFF) continue;
        ++ballPixels;
        wrong += seen[k].sprite[j * 14 + i] != ball.At(i, j);
      }
    }
    EXPECT_EQ(wrong, 0);
    if (k + 1 < c.steps) {
      EXPECT_GT(ballPixels, 0);
    }
  }
  EXPECT_EQ(seen.front().shell, c.first);
  EXPECT_EQ(seen[1].shell, c.second);
  if (c.checkStep > 0) {
    EXPECT_EQ(seen[c.checkStep - 1].shell, c.atCheck);
  }
  EXPECT_EQ((ShellPoint{g_nShellX, g_nShellY}), c.last);
  EXPECT_EQ(Tank(c.side).m_nShots, 1);
  EXPECT_EQ(doc().m_nTurn, 1 - Turn(c.side));
  EXPECT_EQ(doc().m_nCharge, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CannonFlightTest,
    ::testing::Values(
        // Summing t drifts below the exact tenth: step 48 lands on 293, not 294.
        FlightCase{"LeftPower10",
                   TankSide::kLeft,
                   50,
                   30,
                   40,
                   99,
                   {153, 506},
                   {156, 502},
                   48,
                   {293, 433},
                   {446, 604}},
        FlightCase{"RightPower10",
                   TankSide::kRight,
                   54,
                   30,
                   40,
                   99,
                   {892, 506},
                   {889, 502},
                   48,
                   {751, 433},
                   {598, 604}},
        FlightCase{"LeftBarrelBelowHorizontal",
                   TankSide::kLeft,
                   35,
                   48,
                   -10,
                   23,
                   {171, 560},
                   {174, 561},
                   0,
                   {},
                   {245, 602}},
        FlightCase{"RightPower13",
                   TankSide::kRight,
                   65,
                   40,
                   30,
                   95,
                   {879, 516},
                   {874, 512},
                   48,
                   {635, 448},
                   {391, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TapCase {
  const char* name;
  friend void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }
  TankSide side;
  int charge;  // 1 to 4: power 0
  int barrelX, barrelY;
  ShellPoint landing;
  bool overOwnTank;  // the shell falls through the shooter's own tank
};

class CannonTapTest : public CannonTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(CannonTapTest, PowerZeroDropsFromTheBarrelTipThroughTheShooter) {
  const TapCase& c = GetParam();
  StartMatch();
  GiveTurn(c.side);
  Tank(c.side).m_nBarrelX = c.barrelX;
  Tank(c.side).m_nBarrelY = c.barrelY;
  const Prediction path = Predict(c.side, c.charge);
  if (c.overOwnTank) {
    const bool crosses = std::any_of(path.path.begin(), path.path.end(), [&](ShellPoint p) {
      return c.side == TankSide::kLeft ? view().IsLeftTankPixel(p.x, p.y)
                                       : view().IsRightTankPixel(p.x, p.y);
    });
    ASSERT_TRUE(crosses) << "the case must drop the shell over the shooter's own tank";
  }
  const Snapshot fieldBefore = Snapshot::Of(doc().m_dcField);

  Charge(c.charge);
  host.ClearRecords();
  const uint64_t released = host.NowMs();
  // How many of the crater's pixels each present shows where the crater will be burnt.
  const Snapshot crater = FreshPicture(res::kPicCrater);
  std::vector<int> craterShown;
  watch.onPresent = [&] {
    int n = 0;
    for (int y = 0; y < crater.height; ++y)
      for (int x = 0; x < crater.width; ++x)
        n += crater.At(x, y) != kWhite &&
             host.ViewPixel(c.landing.x - 10 + x, c.landing.y - 20 + y) == crater.At(x, y);
    craterShown.push_back(n);
  };
  Release();
  watch.onPresent = nullptr;

  // The ground impact: the three flames and the clean frame of the explosion, and only then
  // the crater, in the last present.
  const size_t flight = path.path.size() - 1;  // every step but the last shows the ball
  ASSERT_EQ(craterShown.size(), flight + 5);
  EXPECT_EQ(craterShown[flight + 3], craterShown[0]) << "the explosion's clean frame";
  EXPECT_GT(craterShown.back(), craterShown[0] + 20);
  EXPECT_EQ(g_nPower, 0);
  EXPECT_EQ((ShellPoint{g_nShellX, g_nShellY}), c.landing);
  EXPECT_EQ(path.End(), c.landing);
  EXPECT_EQ(Tank(c.side).m_nHealth, 80);
  EXPECT_EQ(Opponent(c.side).m_nHealth, 80);
  EXPECT_EQ(Tank(c.side).m_nHits, 0);
  EXPECT_EQ(Tank(c.side).m_nShots, 1);
  EXPECT_EQ(doc().m_nTurn, 1 - Turn(c.side));
  // Launch at the release, impact when the shell reaches the ground line.
  ASSERT_EQ(PlayedSoundIds(host), (std::vector<int>{res::kSndLaunch, res::kSndImpact}));
  EXPECT_EQ(host.Sounds()[0].timeMs, released);
  EXPECT_EQ(host.Sounds()[1].timeMs, released + 5 * path.path.size());
  // The crater is burnt into the field at (x - 10, y - 20).
  int changed = 0;
  for (int y = 0; y < crater.height; ++y) {
    for (int x = 0; x < crater.width; ++x) {
      const int fx = c.landing.x - 10 + x, fy = c.landing.y - 20 + y;
      if (fy >= doc().m_dcField.Height()) continue;
      const COLORREF want = crater.At(x, y) == kWhite ? fieldBefore.At(fx, fy) : crater.At(x, y);
      EXPECT_EQ(doc().m_dcField.GetPixel(fx, fy), want) << fx << "," << fy;
      changed += crater.At(x, y) != kWhite;
    }
  }
  EXPECT_GT(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, CannonTapTest,
    ::testing::Values(
        TapCase{"LeftOneKeyDown", TankSide::kLeft, 1, 30, 40, {150, 602}, false},
        TapCase{"LeftBarrelUpFourKeyDowns", TankSide::kLeft, 4, 0, 50, {120, 601}, true},
        TapCase{"RightBarrelUp", TankSide::kRight, 1, 0, 50, {925, 601}, true},
        TapCase{"RightThreeKeyDowns", TankSide::kRight, 3, 30, 40, {895, 602}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct OffFieldCase {
  const char* name;
  friend void PrintTo(const OffFieldCase& c, std::ostream* os) { *os << c.name; }
  TankSide side;
  int barrelX, barrelY;
  bool keepBarrel;
  bool (*leaves)(const Prediction&);
};

class CannonOffFieldTest : public CannonTest, public ::testing::WithParamInterface<OffFieldCase> {};

TEST_P(CannonOffFieldTest, ShellOffTheFieldFliesOnToTheGroundLine) {
  const OffFieldCase& c = GetParam();
  StartMatch();
  GiveTurn(c.side);
  Tank(c.side).m_nBarrelX = c.barrelX;
  Tank(c.side).m_nBarrelY = c.barrelY;
  const Shot shot = FindShot(c.side, Outcome::kGround, c.leaves, c.keepBarrel);
  ASSERT_TRUE(shot);
  Aim(c.side, shot);
  const Prediction expected = Predict(c.side, shot.charge);

  Charge(shot.charge);
  WatchSteps();
  Release();

  EXPECT_EQ(DistinctSteps().size(), expected.path.size() + 2);  // and two more explosion frames
  EXPECT_EQ((ShellPoint{g_nShellX, g_nShellY}), expected.End());
  EXPECT_GE(g_nShellY, Tank(c.side).m_nY);
  EXPECT_EQ(left().m_nHealth, 80);
  EXPECT_EQ(right().m_nHealth, 80);
  EXPECT_EQ(doc().m_nTurn, 1 - Turn(c.side));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CannonOffFieldTest,
    ::testing::Values(OffFieldCase{"LeftOverTheRightEdge", TankSide::kLeft, 30, 40, false,
                                   [](const Prediction& p) { return p.End().x > 1035; }},
                      OffFieldCase{"RightOverTheLeftEdge", TankSide::kRight, 30, 40, false,
                                   [](const Prediction& p) { return p.End().x < 0; }},
                      OffFieldCase{"StraightUpOverTheTop", TankSide::kLeft, 0, 50, true,
                                   [](const Prediction& p) {
                                     return std::any_of(p.path.begin(), p.path.end(),
                                                        [](ShellPoint s) { return s.y < -200; });
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

class CannonSaturationTest : public CannonTest, public ::testing::WithParamInterface<TankSide> {};

TEST_P(CannonSaturationTest, EndlessChargeSaturatesInsteadOfOverflowing) {
  const TankSide side = GetParam();
  StartMatch();
  GiveTurn(side);
  Tank(side).m_nBarrelX = 50;
  Tank(side).m_nBarrelY = 0;
  doc().m_nCharge = INT_MAX - 1;
  Charge(2);  // the second key-down finds the charge at its top
  EXPECT_EQ(doc().m_nCharge, INT_MAX);
  const Prediction expected = Predict(side, INT_MAX);
  ASSERT_EQ(expected.outcome, Outcome::kGround);
  host.ClearRecords();
  Release();

  EXPECT_EQ(g_nPower, INT_MAX / 5);
  // Level barrel: y = 550 + 5 t^2 reaches the ground at step 32, long after x left int32.
  EXPECT_EQ(expected.path.size(), 32u);
  EXPECT_EQ(g_nShellX, side == TankSide::kLeft ? INT_MAX : INT_MIN);
  EXPECT_EQ(g_nShellY, 601);
  EXPECT_EQ(PlayedSoundIds(host), (std::vector<int>{res::kSndLaunch, res::kSndImpact}));
  EXPECT_EQ(left().m_nHealth, 80);
  EXPECT_EQ(right().m_nHealth, 80);
  EXPECT_EQ(doc().m_nTurn, 1 - Turn(side));
}

INSTANTIATE_TEST_SUITE_P(Sides, CannonSaturationTest,
                         ::testing::Values(TankSide::kLeft, TankSide::kRight),
                         [](const auto& info) {
                           return info.param == TankSide::kLeft ? "Left" : "Right";
                         });

// --- Charging and the gauge ---

struct GaugeCase {
  const char* name;
  friend void PrintTo(const GaugeCase& c, std::ostream* os) { *os << c.name; }
  TankSide side;
  int charge;
};

class CannonGaugeTest : public CannonTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(CannonGaugeTest, KeyDownDrawsOnlyThePartOfTheStripThePictureHas) {
  const GaugeCase& c = GetParam();
  StartMatch();
  GiveTurn(c.side);
  doc().m_nCharge = c.charge - 1;
  const Snapshot before = Snapshot::Of(doc().m_dcBack);
  host.ClearRecords();
  Charge(1);
  ASSERT_EQ(doc().m_nCharge, c.charge);

  // Left: from the left edge of picture 179 at (14, 10). Right: the right-hand columns of
  // picture 182, ending at x 1008. Either way no wider than the picture, 25 rows high.
  const bool isLeft = c.side == TankSide::kLeft;
  const Snapshot gauge = FreshPicture(isLeft ? res::kPicGaugeLeft : res::kPicGaugeRight);
  const int from = isLeft ? 14 : std::max(1008 - c.charge, 1008 - gauge.width);
  const int to = isLeft ? 14 + std::min(c.charge, gauge.width) : 1008;
  const int sourceLeft = isLeft ? 14 : 1008 - gauge.width;
  const Snapshot after = Snapshot::Of(doc().m_dcBack);
  int drawn = 0, mismatches = 0;
  for (int y = 0; y < before.height; ++y) {
    for (int x = 0; x < before.width; ++x) {
      COLORREF want = before.At(x, y);
      if (x >= from && x < to && y >= 10 && y < 35) {
        const COLORREF g = gauge.At(x - sourceLeft, y - 10);
        if (g != kWhite) want = g, ++drawn;
      }
      if (after.At(x, y) != want && mismatches++ < 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << after.At(x, y) << " not "
                      << want;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(drawn, 0);
  ASSERT_FALSE(host.Presents().empty());
  EXPECT_EQ(host.ViewPixel(from, 20), Back(from, 20));
}

INSTANTIATE_TEST_SUITE_P(Charges, CannonGaugeTest,
                         ::testing::Values(GaugeCase{"Left1", TankSide::kLeft, 1},
                                           GaugeCase{"Left120", TankSide::kLeft, 120},
                                           GaugeCase{"LeftPictureWidth", TankSide::kLeft, 197},
                                           GaugeCase{"LeftOneWider", TankSide::kLeft, 198},
                                           GaugeCase{"Left5000", TankSide::kLeft, 5000},
                                           GaugeCase{"RightFirstOpaqueColumn", TankSide::kRight, 8},
                                           GaugeCase{"Right120", TankSide::kRight, 120},
                                           GaugeCase{"RightPictureWidth", TankSide::kRight, 205},
                                           GaugeCase{"RightOneWider", TankSide::kRight, 206},
                                           GaugeCase{"Right5000", TankSide::kRight, 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Gating ---

TEST_F(CannonTest, SpaceDoesNothingBeforeAMatch) {
  int chargeSeen = -1, presents = -1, sounds = -1, turn = -1;
  host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, [&] {
                       const size_t presentsBefore = host.Presents().size();
                       for (int i = 0; i < 6; ++i) view().OnKeyDown(VK_SPACE, 1, 0);
                       view().OnKeyUp(VK_SPACE, 1, 0);
                       chargeSeen = doc().m_nCharge;
                       presents = static_cast<int>(host.Presents().size() - presentsBefore);
                       sounds = static_cast<int>(host.Sounds().size());
                       turn = doc().m_nTurn;
                     }});
  ScriptNames("Left", "Right");
  ASSERT_FALSE(Boot().has_value());
  EXPECT_EQ(chargeSeen, 0);
  EXPECT_EQ(presents, 0);
  EXPECT_EQ(sounds, 0);
  EXPECT_EQ(turn, 1);
  EXPECT_EQ(left().m_nShots, 0);
}

TEST_F(CannonTest, AlienModeRefusesChargeAndFireButKeepsTheCharge) {
  StartMatch();
  Charge(7);
  Type("f");
  ASSERT_TRUE(doc().m_bAlienMode);
  host.ClearRecords();
  Charge(3);
  Release();
  EXPECT_EQ(doc().m_nCharge, 7);
  EXPECT_TRUE(host.Presents().empty());
  EXPECT_TRUE(host.Sounds().empty());
  EXPECT_EQ(left().m_nShots, 0);
  EXPECT_EQ(doc().m_nTurn, 1);

  Type("f");
  ASSERT_FALSE(doc().m_bAlienMode);
  Charge(3);  // 10: power 2
  EXPECT_EQ(doc().m_nCharge, 10);
  Release();
  EXPECT_EQ(g_nPower, 2);
  EXPECT_EQ(doc().m_nCharge, 0);
  EXPECT_EQ(left().m_nShots, 1);
  EXPECT_EQ(doc().m_nTurn, 0);
}

TEST_F(CannonTest, OtherKeysNeitherChargeNorFire) {
  StartMatch();
  Charge(6);
  host.ClearRecords();
  for (uint32_t vk : {65u, 87u, 13u, 0u, 33u, 31u, 0x120u}) {
    host.PostKeyDown(vk);
    host.PostKeyUp(vk);
  }
  Run();
  EXPECT_EQ(doc().m_nCharge, 6);
  EXPECT_TRUE(host.Presents().empty());
  EXPECT_TRUE(host.Sounds().empty());
  EXPECT_EQ(doc().m_nTurn, 1);
  EXPECT_EQ(left().m_nShots, 0);
  Release();
  EXPECT_EQ(g_nPower, 1);
  EXPECT_EQ(left().m_nShots, 1);
}

// --- A whole match ---

TEST_F(CannonTest, DuelByKeyEventsFromFirstShotToStatistics) {
  StartMatch();
  // The house and the tree stand between the tanks: only a steep barrel reaches the other one.
  const Shot leftHits = FindShot(TankSide::kLeft, Outcome::kOpponent);
  const Shot rightHits = FindShot(TankSide::kRight, Outcome::kOpponent);
  ASSERT_TRUE(leftHits);
  ASSERT_TRUE(rightHits);

  // A pixel where the two alien cards differ shows which one the left card is.
  const Snapshot on = FreshPicture(res::kPicCardOn), off = FreshPicture(res::kPicCardOff);
  int cardX = -1, cardY = -1;
  for (int y = 0; y < on.height && cardX < 0; ++y)
    for (int x = 0; x < on.width && cardX < 0; ++x)
      if (on.At(x, y) != off.At(x, y) && on.At(x, y) != kWhite && off.At(x, y) != kWhite)
        cardX = x, cardY = y;
  ASSERT_GE(cardX, 0);
  const int cardWx = doc().m_nCardLeftX + cardX, cardWy = doc().m_nCardLeftY + cardY;

  // One shot by key events; checks the turn before and after, and returns the pop-up count:
  // presents exactly 700 ms apart.
  auto shoot = [&](TankSide side, const Shot& shot) {
    EXPECT_EQ(doc().m_nTurn, Turn(side));
    host.ClearRecords();
    Fire(side, shot);
    EXPECT_EQ(doc().m_nTurn, 1 - Turn(side)) << "the turn passes after every flight";
    const auto& p = host.Presents();
    int popups = 0;
    for (size_t i = 1; i < p.size(); ++i) popups += p[i].timeMs - p[i - 1].timeMs == 700;
    EXPECT_EQ(popups, SleepCount(700));
    return popups;
  };
  auto tap = [&] { shoot(TankSide::kRight, Shot{1, rightHits.barrelX, rightHits.barrelY}); };

  struct Expect {
    int rightHealth;
    int popups;
    int factorAfter;
  };
  // 9, 9, 6, then 12 per hit: the second hit lowers the factor to 2, the third raises it to 4.
  const Expect table[] = {{71, 0, 3}, {62, 1, 2}, {56, 1, 4}, {44, 0, 4},
                          {32, 1, 4}, {20, 1, 4}, {8, 0, 4},  {-4, 0, 4}};
  for (int hit = 1; hit <= 8; ++hit) {
    SCOPED_TRACE("left hit " + std::to_string(hit));
    const Expect& e = table[hit - 1];
    if (hit == 4) {
      ASSERT_EQ(host.ViewPixel(cardWx, cardWy), off.At(cardX, cardY));
    }
    if (hit == 6) left().m_nFuel = 40;  // as after two laser shots
    if (hit == 7) left().m_nHealth = 50, left().m_nFuel = 20;
    EXPECT_EQ(shoot(TankSide::kLeft, leftHits), e.popups);
    EXPECT_EQ(right().m_nHealth, e.rightHealth);
    EXPECT_EQ(left().m_nHits, hit);
    EXPECT_EQ(left().m_nDamageFactor, e.factorAfter);
    EXPECT_EQ(left().m_bAlienHelp, hit >= 4);
    if (hit == 4) {
      EXPECT_EQ(host.ViewPixel(cardWx, cardWy), on.At(cardX, cardY));
    }
    if (hit == 5) {
      EXPECT_EQ(left().m_nHealth, 80) << "from 62, after the right's two hits";
    }
    if (hit == 6) {
      EXPECT_EQ(left().m_nFuel, 80);
    }
    if (hit >= 7) {
      EXPECT_EQ(left().m_nHealth, 50);
      EXPECT_EQ(left().m_nFuel, 20);
    }
    EXPECT_EQ(view().m_bGameOver, hit == 8);
    if (hit == 8) break;
    if (hit <= 2) {
      shoot(TankSide::kRight, rightHits);
      EXPECT_EQ(left().m_nHealth, 80 - 9 * hit);
    } else {
      tap();
    }
  }
  EXPECT_TRUE(view().m_bGameOver);
  EXPECT_TRUE(StatisticsShown());
  EXPECT_EQ(left().m_nShots, 8);
  EXPECT_EQ(right().m_nShots, 7);
  EXPECT_EQ(right().m_nHits, 2);
  EXPECT_EQ(right().m_nDamageFactor, 2);

  // Space on the statistics screen: its character ends the program before any release.
  host.ClearRecords();
  host.PostKey(' ');
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(host.Sounds().empty());
  EXPECT_EQ(right().m_nShots, 7);
}

TEST_F(CannonTest, HealthExactlyZeroGoesOnBelowZeroEnds) {
  StartMatch();
  const Shot leftHits = FindShot(TankSide::kLeft, Outcome::kOpponent);
  ASSERT_TRUE(leftHits);
  right().m_nHealth = 9;
  std::vector<int> healthShown;
  watch.onPresent = [&] { healthShown.push_back(right().m_nHealth); };
  Fire(TankSide::kLeft, leftHits);
  watch.onPresent = nullptr;
  EXPECT_EQ(right().m_nHealth, 0);
  // The cannon's order: the damage comes before the explosion, whose four presents end the
  // flight, so they already show the new health.
  ASSERT_GE(healthShown.size(), 5u);
  EXPECT_EQ(std::vector<int>(healthShown.end() - 5, healthShown.end()),
            (std::vector<int>{9, 0, 0, 0, 0}));
  EXPECT_FALSE(view().m_bGameOver);
  Shoot(1);
  Fire(TankSide::kLeft, leftHits);  // the second hit still costs 9
  EXPECT_EQ(right().m_nHealth, -9);
  EXPECT_TRUE(view().m_bGameOver);
  EXPECT_TRUE(StatisticsShown());
  EXPECT_EQ(doc().m_nTurn, 0);
}

TEST_F(CannonTest, KeyDownRedrawsTheLabelsOverWhateverTheBackBufferHolds) {
  StartMatch();
  left().m_nX = 450;  // its label under the middle of the statistics panel
  Type("w");
  // The labels of a normal frame, to compare with.
  const CPoint size = doc().m_dcBack.GetTextExtent(left().m_strName);
  const int lx = left().m_nX - 50, ly = left().m_nY - 80;
  auto labelInWindow = [&] {
    std::vector<COLORREF> out;
    for (int y = ly; y < ly + size.y; ++y)
      for (int x = lx; x < lx + size.x; ++x) out.push_back(host.ViewPixel(x, y));
    return out;
  };
  const std::vector<COLORREF> label = labelInWindow();
  // The statistics panel covers the left label; the key-down handler does not ask whether the
  // match is over, so a press of space there draws the strip and the labels over the panel.
  right().m_nHealth = -1;
  view().EndMatch();
  ASSERT_NE(labelInWindow(), label);
  host.ClearRecords();
  Charge(1);
  EXPECT_EQ(labelInWindow(), label);
  EXPECT_EQ(doc().m_nCharge, 1);
  EXPECT_EQ(host.Presents().size(), 1u);
}
