// When the game's pauses end, on the monotonic clock in nanoseconds. No sleep ends exactly on
// time: each wakes some tens of microseconds late, and over the hundreds of pauses of a shell
// flight that adds up. So a pause that follows soon after the one before makes up for how late
// that one ended, and a flight's pauses add up to what they were designed to take. Pure
// arithmetic, no clock of its own: the caller passes the time in.
//
// What may be made up is bounded: a pause gives at most half its own length to the debt (an
// animation never runs two frames back to back), the debt never grows beyond kMaxDebtNs (a stall
// of the whole machine is not raced back), and a pause that starts more than kGapNs after the
// last one ended starts without debt (the game waited for a key in between).
#pragma once

#include <cstdint>
#include <optional>

class PauseClock {
 public:
  static constexpr int64_t kMaxDebtNs = 5'000'000;
  static constexpr int64_t kGapNs = 50'000'000;

  // A pause of `ms` that starts at `now`: its deadline.
  int64_t Start(int64_t now, uint32_t ms);
  // The pause last started ended at `now` (at its deadline or later).
  void Ended(int64_t now);

  int64_t DebtNs() const { return debt_; }  // what the next close pause makes up

 private:
  int64_t deadline_ = 0;
  std::optional<int64_t> ended_;  // when the last pause ended
  int64_t debt_ = 0;
};
