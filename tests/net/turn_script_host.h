// TurnScriptHost: scripted input for one side of a network match on the test host. It plays
// its player's keys turn by turn: each turn ends with one shot, so when that player is to move
// and has fired N shots, turn N's keys are handed out one at a time. Once the statistics
// screen is up it types what is left (space, which ends the program). `afterLastShot`, if set,
// runs once, at the first pause after the player's last shot was fired: in its flight. A side
// that joins a match already under way starts at the turn after the shots fired so far.
#pragma once

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "app/app_match_probe.h"
#include "framework/replay/forwarding_host.h"
#include "game/bramorii_doc.h"

class TurnScriptHost : public ForwardingHost {
 public:
  TurnScriptHost(IHost& inner, bool left, std::vector<std::vector<Message>> turns,
                 std::vector<Message> afterMatch, std::function<void()> afterLastShot = nullptr)
      : ForwardingHost(inner),
        left_(left),
        turns_(std::move(turns)),
        afterMatch_(afterMatch.begin(), afterMatch.end()),
        afterLastShot_(std::move(afterLastShot)) {}

  bool GetMessage(Message& out) override {
    return WaitMessage(out, kWaitForever) == Wait::kMessage;
  }
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override {
    const TurnInfo turn = match_.Turn();
    // A program started again mid-match: the turns fired before are behind it.
    if (next_ < Shots()) next_ = Shots();
    if (turn.MayMove(left_) && pending_.empty() && next_ == Shots() && next_ < turns_.size()) {
      pending_.assign(turns_[next_].begin(), turns_[next_].end());
      ++next_;
    }
    if (turn.gameOver && pending_.empty()) pending_.swap(afterMatch_);
    if (!pending_.empty()) {
      out = pending_.front();
      pending_.pop_front();
      return Wait::kMessage;
    }
    return inner_.WaitMessage(out, timeoutMs);
  }

  void Sleep(uint32_t ms) override {
    if (afterLastShot_ && pending_.empty() && next_ == turns_.size() && Shots() == next_) {
      std::exchange(afterLastShot_, nullptr)();
    }
    inner_.Sleep(ms);
  }

  size_t TurnsLeft() const { return turns_.size() - next_; }

 private:
  size_t Shots() const {
    const CBRAMORIIDoc& doc = *match_.Match();
    return static_cast<size_t>((left_ ? doc.m_tankLeft : doc.m_tankRight).m_nShots);
  }

  bool left_;
  std::vector<std::vector<Message>> turns_;
  size_t next_ = 0;
  std::deque<Message> afterMatch_;
  std::deque<Message> pending_;
  std::function<void()> afterLastShot_;
  AppMatchProbe match_;
};
