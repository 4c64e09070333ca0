#include "ai/computer_host.h"

#include "ai/random.h"
#include "game/bramorii_doc.h"

namespace ai {
namespace {

bool IsGameKey(const Message& m) {
  return m.kind == Message::Kind::kChar || m.kind == Message::Kind::kKeyDown ||
         m.kind == Message::Kind::kKeyUp;
}

// The decision's seed: the player's seed mixed with the match as it stands, so the same match
// and seed always decide alike, whatever came before in the session.
uint64_t TurnSeed(uint64_t seed, const CBRAMORIIDoc& doc) {
  Random mix(seed);
  uint64_t h = mix.Next();
  for (const CTank* t : {&doc.m_tankLeft, &doc.m_tankRight}) {
    for (int v : {t->m_nX, t->m_nBarrelY, t->m_nHealth, t->m_nFuel, t->m_nShots, t->m_nHits}) {
      h = Random(h ^ static_cast<uint64_t>(static_cast<uint32_t>(v))).Next();
    }
  }
  return h;
}

}  // namespace

int ComputerHost::ComputerToMove(bool& isLeft) const {
  const TurnInfo turn = match_.Turn();
  const MatchSetup* setup = match_.Setup();
  if (!turn.matchOn || turn.gameOver || !setup || !match_.Match()) return 0;
  isLeft = turn.leftToMove;
  const PlayerSetup& player = setup->Side(isLeft);
  return player.kind == PlayerKind::kComputer ? player.level : 0;
}

void ComputerHost::Decide(const CBRAMORIIDoc& doc, bool isLeft, int level) {
  const CTank& me = isLeft ? doc.m_tankLeft : doc.m_tankRight;
  const Plan plan = MakePlan(doc, isLeft, level, TurnSeed(seed_, doc));
  const std::vector<ScriptedKey> keys =
      ScriptPlan(plan, {me.m_nBarrelY, doc.m_bAlienMode, doc.m_nCharge});
  keys_.assign(keys.begin(), keys.end());
  planned_ = true;
  planLeft_ = isLeft;
  dueMs_ = inner_.NowMs() + (keys_.empty() ? 0 : keys_.front().delayMs);
  ++decisions_;
}

// A dialog stops the turn's clock as the menu does: the next key is not due at once afterwards.
void ComputerHost::RunModal(IDialogModel& dialog) {
  const uint64_t opened = inner_.NowMs();
  inner_.RunModal(dialog);
  dueMs_ += inner_.NowMs() - opened;
}

void ComputerHost::MessageBox(const std::string& text, const std::string& caption,
                              const ModalIdle& idle) {
  const uint64_t opened = inner_.NowMs();
  inner_.MessageBox(text, caption, idle);
  dueMs_ += inner_.NowMs() - opened;
}

IHost::Wait ComputerHost::WaitWhileMenuOpen(Message& out, uint32_t timeoutMs, uint64_t start) {
  constexpr uint32_t kMenuPollMs = 25;  // the host says nothing when its menu closes
  const uint64_t before = inner_.NowMs();
  uint64_t wait = kMenuPollMs;
  if (timeoutMs != kWaitForever) {
    const uint64_t spent = before - start;
    if (spent >= timeoutMs) return Wait::kTimeout;
    wait = std::min<uint64_t>(wait, timeoutMs - spent);
  }
  const Wait w = inner_.WaitMessage(out, static_cast<uint32_t>(wait));
  dueMs_ += inner_.NowMs() - before;
  return w;
}

IHost::Wait ComputerHost::Next(Message& out, uint32_t timeoutMs) {
  const uint64_t start = inner_.NowMs();
  for (;;) {
    // What people typed while the computer's last key was being played goes nowhere.
    while (draining_) {
      const Wait w = inner_.WaitMessage(out, 0);
      if (w == Wait::kTimeout) {
        draining_ = false;
      } else if (w == Wait::kClosed || !IsGameKey(out)) {
        return w;
      }
    }
    bool isLeft = false;
    const int level = ComputerToMove(isLeft);
    if (level == 0) {
      planned_ = false;
      keys_.clear();
      if (timeoutMs == kWaitForever) return inner_.GetMessage(out) ? Wait::kMessage : Wait::kClosed;
      const uint64_t spent = inner_.NowMs() - start;
      if (spent >= timeoutMs) return Wait::kTimeout;
      return inner_.WaitMessage(out, static_cast<uint32_t>(timeoutMs - spent));
    }
    // A new turn, or one whose keys ran out without ending it: decide (again) from here.
    if (!planned_ || planLeft_ != isLeft || keys_.empty()) Decide(*match_.Match(), isLeft, level);

    if (inner_.MenuOpen()) {
      const Wait w = WaitWhileMenuOpen(out, timeoutMs, start);
      if (w == Wait::kClosed) return w;
      if (w == Wait::kTimeout) {
        if (timeoutMs != kWaitForever && inner_.NowMs() - start >= timeoutMs) return w;
        continue;
      }
      if (IsGameKey(out)) continue;
      if (out.kind == Message::Kind::kCommand) planned_ = false;
      return Wait::kMessage;
    }

    const uint64_t now = inner_.NowMs();
    if (now >= dueMs_) {
      out = keys_.front().message;
      keys_.pop_front();
      if (keys_.empty()) {
        draining_ = true;
        planned_ = false;
      } else {
        dueMs_ = now + keys_.front().delayMs;
      }
      return Wait::kMessage;
    }
    uint64_t wait = dueMs_ - now;
    if (timeoutMs != kWaitForever) {
      const uint64_t spent = now - start;
      if (spent >= timeoutMs) return Wait::kTimeout;
      wait = std::min<uint64_t>(wait, timeoutMs - spent);
    }
    const Wait w = inner_.WaitMessage(out, static_cast<uint32_t>(wait));
    if (w == Wait::kClosed) return w;
    if (w == Wait::kTimeout || IsGameKey(out)) continue;  // a person's key on the computer's turn
    // A command may start a new match or change the players: decide again afterwards.
    if (out.kind == Message::Kind::kCommand) planned_ = false;
    return Wait::kMessage;
  }
}

}  // namespace ai
