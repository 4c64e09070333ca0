// PersonHost: a simple model of a person who plays as the README tells them, as a source of
// input above the computer player. It sees what the window shows and nothing else: where its
// own last shell exploded (on the ground, in the tree or the house, or that it left the window),
// where the enemy tank stands, whether the enemy's health ring shrank, and its own alien card.
// It never drives and never fires the laser. It fires the cannon: first at a rough guess of the
// charge, then with more or less charge by half the miss (against the distance the shell flew),
// between the strongest shell that fell short and the weakest that flew long once it has both,
// and the same again after a hit. A shell caught rising by the tree or the house makes it raise
// the barrel a few steps (one caught farther on fell short); when one gauge step is already too
// much, it moves the barrel a few steps instead. Once the card says the alien help is earned, it
// opens the aiming mode, puts the crosshair's centre on the enemy tank and calls the strike. In
// `slipPercent` of its shots its hand lets go of the space bar one gauge step early or late. It
// asks the computer's planner nothing: ai::ScriptPlan only types the keys of the person's plan.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "ai/key_script.h"
#include "ai/random.h"
#include "framework/replay/forwarding_host.h"
#include "game/bramorii_doc.h"
#include "game/match_probe.h"
#include "game/shell_state.h"

class PersonHost : public ForwardingHost {
 public:
  PersonHost(IHost& inner, const IMatchProbe& match, bool isLeft, uint64_t seed, int slipPercent)
      : ForwardingHost(inner),
        match_(match),
        isLeft_(isLeft),
        random_(seed),
        slipPercent_(slipPercent) {}

  bool GetMessage(Message& out) override { return Next(out) || inner_.GetMessage(out); }
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override {
    return Next(out) ? Wait::kMessage : inner_.WaitMessage(out, timeoutMs);
  }

  int Shots() const { return shots_; }
  int Hits() const { return hits_; }
  int Strikes() const { return strikes_; }
  int StrikeHits() const { return strikeHits_; }
  // How many shells it fired up to its first hit; 0 without a hit.
  int ShotsToFirstHit() const { return firstHit_; }

 private:
  static constexpr int kMaxTurns = 300;  // a match the person cannot end is given up
  static constexpr int kMaxPower = 41;   // the gauge is full at a charge of 205
  static constexpr int kSteepest = 49;   // the barrel's rise, one step short of straight up
  static constexpr int kWindow = 1010;
  static constexpr int kNudge = 3;          // barrel steps at a time when the charge is too coarse
  static constexpr size_t kRemembered = 6;  // the last shells a person keeps in mind

  struct Landing {
    int power;
    double x;  // where the shell came down (or hit); the window's edge if it left the window
    bool hit;  // the enemy's health ring shrank
  };

  // The person's key for now, if it is their turn. What the last plan did is looked at once
  // the turn has passed (a strike ends it on its character, before the key is let go) or, should
  // the keys run out without ending it, before the next plan.
  bool Next(Message& out) {
    const TurnInfo turn = match_.Turn();
    const CBRAMORIIDoc* doc = match_.Match();
    if (!doc || !turn.MayMove(isLeft_) || turns_ >= kMaxTurns) {
      if (planned_) Look();
      keys_.clear();
      return false;
    }
    if (keys_.empty()) {
      if (planned_) Look();
      Decide(*doc);
    }
    out = keys_.front();
    keys_.pop_front();
    return true;
  }

  const CTank& Me(const CBRAMORIIDoc& doc) const {
    return isLeft_ ? doc.m_tankLeft : doc.m_tankRight;
  }
  const CTank& Enemy(const CBRAMORIIDoc& doc) const {
    return isLeft_ ? doc.m_tankRight : doc.m_tankLeft;
  }
  // The middle of a tank's hull as the window shows it.
  static int HullX(const CTank& t) { return t.m_nX - 5; }
  static int HullY(const CTank& t) { return t.m_nY - 30; }

  void Decide(const CBRAMORIIDoc& doc) {
    ++turns_;
    const CTank& me = Me(doc);
    const CTank& enemy = Enemy(doc);
    enemyHealth_ = enemy.m_nHealth;
    if (barrel_ == 0) barrel_ = me.m_nBarrelY;
    ai::Plan plan;
    if (me.m_bAlienHelp) {
      // The crosshair starts at its home, the middle of the field, and moves 5 pixels a key.
      plan.kind = ai::AttackKind::kStrike;
      const int homeX = doc.m_nAimAreaW / 2, homeY = doc.m_nAimAreaH / 2;
      plan.aimX = static_cast<int>(std::lround((HullX(enemy) - homeX) / 5.0));
      plan.aimY = static_cast<int>(std::lround((HullY(enemy) - homeY) / 5.0));
      plan.barrelY = me.m_nBarrelY;
      lastWasShell_ = false;
      ++strikes_;
    } else {
      const int wanted = NextPower(doc);
      const bool slips = static_cast<int>(random_.Below(100)) < slipPercent_;
      const int slip = slips ? (random_.Below(2) == 0 ? -1 : 1) : 0;
      plan.power = std::clamp(wanted + slip, 1, kMaxPower);
      plan.barrelY = barrel_;
      aimedPower_ = plan.power;
      lastWasShell_ = true;
      ++shots_;
    }
    const std::vector<ai::ScriptedKey> keys =
        ai::ScriptPlan(plan, {me.m_nBarrelY, doc.m_bAlienMode, doc.m_nCharge});
    keys_.clear();
    for (const ai::ScriptedKey& k : keys) keys_.push_back(k.message);
    planned_ = true;
  }

  // Where the shell just fired came down, as the explosion showed it.
  void Look() {
    planned_ = false;
    const CBRAMORIIDoc* doc = match_.Match();
    if (!doc) return;
    const bool hit = Enemy(*doc).m_nHealth < enemyHealth_;
    if (!lastWasShell_) {
      strikeHits_ += hit;
      return;
    }
    const CTank& me = Me(*doc);
    hits_ += hit;
    if (hit && firstHit_ == 0) firstHit_ = shots_;
    // Stopped well above the ground close in front: the tree or the house caught it rising.
    // Caught farther on, it fell short.
    const double ahead = std::abs(g_nShellX - HullX(me));
    const double enemyAhead = std::abs(HullX(Enemy(*doc)) - HullX(me));
    if (!hit && g_nShellY < me.m_nY - 40 && ahead < enemyAhead / 3) {
      barrel_ = std::min(kSteepest, barrel_ + 4);
      landings_.clear();
      nextPower_ = aimedPower_;
      return;
    }
    landings_.push_back(
        {aimedPower_, std::clamp<double>(g_nShellX, 0.0, static_cast<double>(kWindow)), hit});
    if (landings_.size() > kRemembered) landings_.erase(landings_.begin());
  }

  // Along the line of fire: negative short of the enemy, positive beyond it.
  double Miss(const Landing& l, const CBRAMORIIDoc& doc) const {
    return (isLeft_ ? 1.0 : -1.0) * (l.x - HullX(Enemy(doc)));
  }

  int NextPower(const CBRAMORIIDoc& doc) {
    // A rough guess at the first shot: about half the gauge.
    if (nextPower_ == 0 && landings_.empty()) nextPower_ = 15 + static_cast<int>(random_.Below(16));
    if (landings_.empty()) return nextPower_;
    const Landing& last = landings_.back();
    constexpr double kHalfHull = 35;
    // A shell that hit, where the enemy still stands: the same again.
    for (auto l = landings_.rbegin(); l != landings_.rend(); ++l) {
      if (l->hit && std::abs(Miss(*l, doc)) <= kHalfHull) return l->power;
    }
    // The strongest shell that fell short and the weakest that flew long, measured against
    // where the enemy stands now (it may have driven).
    const Landing* shortOne = nullptr;
    const Landing* longOne = nullptr;
    for (const Landing& l : landings_) {
      if (l.hit) continue;
      const double m = Miss(l, doc);
      if (m < 0 && (!shortOne || l.power >= shortOne->power)) shortOne = &l;
      if (m > 0 && (!longOne || l.power <= longOne->power)) longOne = &l;
    }
    if (shortOne && longOne && shortOne->power < longOne->power) {
      const double s = Miss(*shortOne, doc), g = Miss(*longOne, doc);
      if (longOne->power - shortOne->power <= 1) {
        // One gauge step is too much: the barrel a few steps steeper carries the stronger
        // shell less far and drops it more steeply behind the obstacles (flatter once it is
        // as steep as it goes).
        barrel_ = barrel_ + kNudge <= kSteepest ? barrel_ + kNudge : barrel_ - 2 * kNudge;
        landings_.clear();
        return longOne->power;
      }
      // Between the two, nearer the one that came closer.
      const double t = -s / (g - s);
      const int p =
          static_cast<int>(std::lround(shortOne->power + t * (longOne->power - shortOne->power)));
      return std::clamp(p, shortOne->power + 1, longOne->power - 1);
    }
    // More or less charge by half the miss, against the distance the shell flew; a shell that
    // left the window flew farther than that shows, so at least three steps less.
    const double lastMiss = Miss(last, doc);
    const double flown = std::max(50.0, std::abs(last.x - HullX(Me(doc))));
    int p = static_cast<int>(std::lround(last.power * (1.0 - lastMiss / (2.0 * flown))));
    const bool offWindow = last.x <= 0.0 || last.x >= kWindow;
    if (offWindow) p = std::min(p, last.power - 3);
    if (p == last.power) p += lastMiss < 0 ? 1 : -1;
    return std::clamp(p, 1, kMaxPower);
  }

  const IMatchProbe& match_;
  bool isLeft_;
  ai::Random random_;
  int slipPercent_;
  std::deque<Message> keys_;
  bool planned_ = false;  // a plan was typed and not yet looked at
  bool lastWasShell_ = false;
  int barrel_ = 0;     // the rise the person aims with; the match's own until it changes it
  int nextPower_ = 0;  // the charge to try first at a new barrel
  int aimedPower_ = 0;
  int enemyHealth_ = 0;
  std::vector<Landing> landings_;
  int turns_ = 0, shots_ = 0, hits_ = 0, strikes_ = 0, strikeHits_ = 0, firstHit_ = 0;
};
