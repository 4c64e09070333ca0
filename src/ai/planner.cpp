#include "ai/planner.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ai/levels.h"
#include "ai/prediction_frame.h"
#include "ai/predictor.h"
#include "ai/random.h"
#include "game/hit_colours.h"
#include "game/tank_moves.h"

namespace ai {
namespace {

constexpr int kAimStep = 5;     // the crosshair moves this far per key
constexpr int kAimCentre = 10;  // the strike hits this far right of and below the crosshair
constexpr int kSlipDraws = 8;

// The barrel rises to try, nearest to the current one first.
std::vector<int> BarrelOrder(int current) {
  std::vector<int> order;
  for (int by = kLowestBarrel; by <= kHighestBarrel; ++by) order.push_back(by);
  std::stable_sort(order.begin(), order.end(), [current](int a, int b) {
    return std::abs(a - current) < std::abs(b - current);
  });
  return order;
}

void SetBarrel(CTank& tank, int rise) {
  tank.m_nBarrelY = rise;
  tank.m_nBarrelX = BarrelReach(rise);
}

class Search {
 public:
  Search(const CBRAMORIIDoc& doc, bool isLeft) : doc_(doc), frame_(doc), isLeft_(isLeft) {}

  Plan Run() {
    const CTank& shooter = frame_.Tank(isLeft_);
    if (shooter.m_bAlienHelp) {
      Plan strike;
      if (FindStrike(strike)) return strike;
    }
    // Drive positions nearest first: one walker each way, stopped where the tank is blocked.
    frame_.BeginMover(isLeft_);
    Walker walkers[2];
    walkers[0].dir = -1;
    walkers[1].dir = +1;
    for (Walker& w : walkers) w.tank.CopyMatchFields(shooter);
    Plan found;
    if (TryPosition(shooter, 0, found)) return found;
    for (int d = 1; d <= kMaxDrive; ++d) {
      for (Walker& w : walkers) {
        if (!w.alive || !Drive(w)) continue;
        if (d % kDriveStride == 0 && TryPosition(w.tank, w.dir * d, found)) return found;
      }
    }
    return fallback_;
  }

 private:
  struct Walker {
    int dir = 0;
    bool alive = true;
    CTank tank;
  };

  // One pixel of driving, blocked as the game blocks it: by the frame the last move composed.
  bool Drive(Walker& w) {
    CTank& standIn = frame_.Tank(isLeft_);
    standIn.CopyMatchFields(w.tank);
    frame_.ShowMover();
    const auto obstacle = [this](int x, int y) {
      const COLORREF c = frame_.At(x, y);
      return IsTreeColour(c) || IsHouseColour(c);
    };
    w.alive =
        StepTank(frame_.Tank(true), frame_.Tank(false), isLeft_, w.dir < 0 ? 'a' : 'd', obstacle);
    w.tank.CopyMatchFields(standIn);
    return w.alive;
  }

  bool TryPosition(const CTank& at, int drive, Plan& out) {
    CTank& standIn = frame_.Tank(isLeft_);
    const CTank& opponent = frame_.Tank(!isLeft_);
    const int current = at.m_nBarrelY;
    const bool laser = at.m_nFuel >= 1;
    for (int by : BarrelOrder(current)) {
      standIn.CopyMatchFields(at);
      SetBarrel(standIn, by);
      frame_.ShowMover();
      // Where the beam reaches, it is the surer shot: no charge to judge, the same damage.
      if (laser && PredictLaser(frame_, isLeft_).end == BeamEnd::kTank) {
        out = {AttackKind::kLaser, drive, by, 1, 0, 0, true};
        return true;
      }
      for (int power = 1; power <= kMaxPower; ++power) {
        const ShellStop stop = PredictShell(frame_, isLeft_, power);
        if (stop.end == ShellEnd::kTank) {
          out = {AttackKind::kCannon, drive, by, power, 0, 0, true};
          return true;
        }
        // Without a hit anywhere, the shell from here that lands nearest the opponent.
        const int miss = std::abs(stop.x - opponent.m_nX);
        if (drive == 0 && stop.end != ShellEnd::kNone && miss < bestMiss_) {
          bestMiss_ = miss;
          fallback_ = {AttackKind::kCannon, 0, by, power, 0, 0, false};
        }
      }
    }
    return false;
  }

  // The crosshair position nearest to where it stands whose strike hits the opponent.
  bool FindStrike(Plan& out) {
    frame_.Compose();
    const CTank& opponent = frame_.Tank(!isLeft_);
    const int ax = doc_.m_nAimX + kAimCentre, ay = doc_.m_nAimY + kAimCentre;
    // The opponent lies inside its hull's box and its barrel's reach above it.
    const int left = opponent.m_nX - 40, right = opponent.m_nX + 35;
    const int top = opponent.m_nY - 110, bottom = opponent.m_nY;
    int bestSteps = -1;
    for (int i = (left - ax) / kAimStep - 1; i <= (right - ax) / kAimStep + 1; ++i) {
      for (int j = (top - ay) / kAimStep - 1; j <= (bottom - ay) / kAimStep + 1; ++j) {
        const int steps = std::abs(i) + std::abs(j);
        if (bestSteps >= 0 && steps >= bestSteps) continue;
        if (!StrikeHitsOpponent(frame_, isLeft_, ax + i * kAimStep, ay + j * kAimStep)) continue;
        bestSteps = steps;
        out = {AttackKind::kStrike, 0, frame_.Tank(isLeft_).m_nBarrelY, 1, i, j, true};
      }
    }
    return bestSteps >= 0;
  }

  const CBRAMORIIDoc& doc_;
  PredictionFrame frame_;
  bool isLeft_;
  int bestMiss_ = 1 << 30;
  Plan fallback_{AttackKind::kCannon, 0, 20, 20, 0, 0, false};
};

// A nonzero offset of 1 ... most, either way.
int Slip(Random& random, int most) {
  if (most <= 0) return 0;
  const int size = 1 + static_cast<int>(random.Below(static_cast<uint32_t>(most)));
  return random.Below(2) ? size : -size;
}

Plan Slipped(Plan plan, const LevelSpread& spread, Random& random) {
  switch (plan.kind) {
    case AttackKind::kCannon:
      plan.power = std::clamp(plan.power + Slip(random, spread.powerSlip), 1, kMaxPower);
      plan.barrelY =
          std::clamp(plan.barrelY + static_cast<int>(random.Below(spread.barrelSlip + 1)) *
                                        (random.Below(2) ? 1 : -1),
                     kLowestBarrel, kHighestBarrel);
      break;
    case AttackKind::kLaser:
      plan.barrelY =
          std::clamp(plan.barrelY + Slip(random, spread.barrelSlip), kLowestBarrel, kHighestBarrel);
      break;
    case AttackKind::kStrike:
      plan.aimX += Slip(random, spread.aimSlip);
      plan.aimY += Slip(random, spread.aimSlip);
      break;
  }
  return plan;
}

// Whether a slipped shell still goes the opponent's way: a person who misses still aims at the
// other tank, never straight up onto its own spot.
bool TowardOpponent(const CBRAMORIIDoc& doc, bool isLeft, const Plan& plan) {
  if (plan.kind != AttackKind::kCannon) return true;
  PredictionFrame frame(doc);
  CTank& me = frame.Tank(isLeft);
  me.m_nX += plan.drive;
  SetBarrel(me, plan.barrelY);
  frame.Compose();
  const ShellStop stop = PredictShell(frame, isLeft, plan.power);
  if (stop.end == ShellEnd::kTank) return true;
  if (stop.end == ShellEnd::kNone) return false;
  const int opponentX = frame.Tank(!isLeft).m_nX;
  return std::abs(stop.x - opponentX) < std::abs(stop.x - me.m_nX);
}

}  // namespace

Plan FindBestAttack(const CBRAMORIIDoc& doc, bool isLeft) {
  return Search(doc, isLeft).Run();
}

Plan MakePlan(const CBRAMORIIDoc& doc, bool isLeft, int level, uint64_t seed) {
  const Plan plan = FindBestAttack(doc, isLeft);
  const LevelSpread spread = SpreadFor(level);
  Random random(seed);
  if (static_cast<int>(random.Below(100)) >= spread.slipPercent) return plan;
  // A slip that would send the shell away from the opponent is drawn again; after a few such
  // draws the level aims true this once.
  for (int draw = 0; draw < kSlipDraws; ++draw) {
    const Plan slipped = Slipped(plan, spread, random);
    if (TowardOpponent(doc, isLeft, slipped)) return slipped;
  }
  return plan;
}

}  // namespace ai
