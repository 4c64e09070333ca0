/*
 * Turns a plan into a timed queue of key messages. ScriptPlan first counts the steps still to go
 * from the turn's present state, derives the pauses from that count, then has a local Script
 * append the keys in playing order and hand over the queue.
 */
#include "ai/key_script.h"

#include <algorithm>
#include <cstdlib>

namespace ai {
namespace {

class Script {
 public:
  // A letter key as typed: key-down of its virtual key, the character, the key-up.
  void Letter(char ch, uint32_t delay) {
    // Letter virtual-key codes equal the uppercase ASCII codes, so ch must be a lowercase letter:
    // 'f' gives 'F'. Only the key-down carries the delay, so a letter costs one step.
    const uint32_t vk = static_cast<uint32_t>(ch - 'a' + 'A');
    Add({Message::Kind::kKeyDown, vk}, delay);
    Add({Message::Kind::kChar, static_cast<uint32_t>(ch)}, 0);
    Add({Message::Kind::kKeyUp, vk}, 0);
  }
  void Letters(char ch, int count, uint32_t delay) {
    for (int i = 0; i < count; ++i) Letter(ch, delay);
  }
  // The space bar held down: each repeat is a key-down and its character.
  void Charge(int keyDowns, uint32_t delay) {
    for (int i = 0; i < keyDowns; ++i) {
      Add({Message::Kind::kKeyDown, VK_SPACE}, delay);
      Add({Message::Kind::kChar, ' '}, 0);
    }
    // The release waits too, hence charge + 1 pauses in ScriptPlan. With keyDowns at 0 only this
    // key-up is sent.
    Add({Message::Kind::kKeyUp, VK_SPACE}, delay);
  }
  std::vector<ScriptedKey> Take(uint32_t think) {
    // Replaces the first key's own delay instead of adding to it.
    if (!keys_.empty()) keys_.front().delayMs = think;
    return std::move(keys_);
  }

 private:
  void Add(Message m, uint32_t delay) { keys_.push_back({m, delay}); }
  std::vector<ScriptedKey> keys_;
};

}  // namespace

std::vector<ScriptedKey> ScriptPlan(const Plan& plan, const TurnState& now) {
  const int barrelY = now.barrelY;
  const bool alienMode = now.alienMode;
  const int driveSteps = std::abs(plan.drive);
  const int barrelSteps = std::abs(plan.barrelY - barrelY);
  const int aimSteps = std::abs(plan.aimX) + std::abs(plan.aimY);
  // Five key-downs per unit of power, less those already counted; a charge past the target gives
  // 0.
  const int charge = std::max(0, 5 * plan.power - now.charge);
  // Long turns step faster, so that none takes longer than the budget.
  const bool strike = plan.kind == AttackKind::kStrike;
  // The 2 covers the mode key and the attack key, and keeps the divisor below above zero.
  const int steps = strike ? aimSteps + 2 : driveSteps + barrelSteps + 2;
  const uint32_t chargeTime = plan.kind == AttackKind::kCannon ? (charge + 1) * kChargeMs : 0;
  // For 48 drive steps, 60 barrel steps and charge 205, chargeTime is 2060, room 1940, and step
  // 1940 / 110 = 17 ms.
  const uint32_t room = kTurnBudgetMs - kThinkMs - std::min<uint32_t>(chargeTime, 2500);
  const uint32_t step = std::max<uint32_t>(1, std::min<uint32_t>(kStepMs, room / steps));
  const uint32_t chargeStep =
      chargeTime > 2500 ? std::max<uint32_t>(1, 2500 / (charge + 1)) : kChargeMs;

  Script s;
  if (strike) {
    if (!alienMode) s.Letter('f', step);
    // An offset of 0 picks a letter but sends none.
    s.Letters(plan.aimX > 0 ? 'd' : 'a', std::abs(plan.aimX), step);
    s.Letters(plan.aimY > 0 ? 's' : 'w', std::abs(plan.aimY), step);
    s.Letter('i', step);
    return s.Take(kThinkMs);
  }
  if (alienMode) s.Letter('f', step);  // out of the aiming mode first
  s.Letters(plan.drive > 0 ? 'd' : 'a', driveSteps, step);
  s.Letters(plan.barrelY > barrelY ? 'w' : 's', barrelSteps, step);
  if (plan.kind == AttackKind::kLaser) {
    s.Letter('u', step);
  } else {
    s.Charge(charge, chargeStep);
  }
  return s.Take(kThinkMs);
}

}  // namespace ai
