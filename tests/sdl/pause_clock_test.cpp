// The pauses' deadlines: a pause close after the one before makes up for how late that one
// ended, by at most half its own length and a bounded debt, and a long gap forgets the debt.
#include "framework/sdl/pause_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kUs = 1'000;

struct Pause {
  int64_t start;     // when the pause is asked for
  uint32_t ms;       // its length
  int64_t late;      // how long after its deadline it ended
  int64_t deadline;  // what the clock must give
};

struct Case {
  const char* name;
  std::vector<Pause> pauses;
};

TEST(PauseClockTest, DeadlinesMakeUpForLatePausesBoundedly) {
  const Case cases[] = {
      {"the first pause owes nothing", {{100 * kMs, 5, 0, 105 * kMs}}},
      {"a pause on time leaves nothing to make up",
       {{0, 5, 0, 5 * kMs}, {5 * kMs + 100 * kUs, 5, 0, 10 * kMs + 100 * kUs}}},
      {"lateness is made up by the next pause, and only once",
       {{0, 5, 80 * kUs, 5 * kMs},
        {5 * kMs + 200 * kUs, 5, 0, 10 * kMs + 120 * kUs},
        {10 * kMs + 300 * kUs, 5, 0, 15 * kMs + 300 * kUs}}},
      {"lateness adds up over pauses that are each late",
       {{0, 5, 60 * kUs, 5 * kMs},
        {5 * kMs + 60 * kUs, 5, 70 * kUs, 10 * kMs},
        {10 * kMs + 70 * kUs, 5, 0, 15 * kMs}}},
      {"a pause gives at most half its length; the rest waits for the next",
       {{0, 20, 3 * kMs, 20 * kMs},
        {23 * kMs, 4, 0, 25 * kMs},
        {25 * kMs, 4, 0, 28 * kMs},
        {28 * kMs, 4, 0, 32 * kMs}}},
      {"a pause of no length pays nothing, and its own lateness is owed",
       {{0, 5, 1 * kMs, 5 * kMs},
        {6 * kMs, 0, 30 * kUs, 6 * kMs},
        {6 * kMs + 30 * kUs, 10, 0, 15 * kMs}}},
      {"the debt is bounded: a stall is not raced back",
       {{0, 15, 40 * kMs, 15 * kMs}, {55 * kMs, 20, 0, 70 * kMs}, {70 * kMs, 20, 0, 90 * kMs}}},
      {"a long gap forgets the debt",
       {{0, 5, 2 * kMs, 5 * kMs},
        {7 * kMs + PauseClock::kGapNs + 1, 5, 0, 12 * kMs + PauseClock::kGapNs + 1}}},
      {"a gap just within the limit keeps it",
       {{0, 5, 2 * kMs, 5 * kMs},
        {7 * kMs + PauseClock::kGapNs, 5, 0, 10 * kMs + PauseClock::kGapNs}}},
  };
  for (const Case& c : cases) {
    PauseClock clock;
    for (size_t i = 0; i < c.pauses.size(); ++i) {
      const Pause& p = c.pauses[i];
      const int64_t deadline = clock.Start(p.start, p.ms);
      EXPECT_EQ(deadline, p.deadline) << c.name << ", pause " << i;
      clock.Ended(deadline + p.late);
    }
  }
}

// Over a flight of pauses each woken late by a varying amount, the flight ends where its design
// says, give or take the last one's lateness.
TEST(PauseClockTest, AFlightOfLatePausesAddsUpToItsDesign) {
  PauseClock clock;
  const int64_t start = 1'000 * kMs;
  int64_t now = start;
  const int kSteps = 200;
  const int64_t work = 90 * kUs;  // drawing between the pauses
  int64_t lastLate = 0;
  for (int i = 0; i < kSteps; ++i) {
    now += work;
    const int64_t deadline = clock.Start(now, 5);
    lastLate = (i * 37 % 150) * kUs;
    now = deadline + lastLate;
    clock.Ended(now);
  }
  EXPECT_EQ(now - start, kSteps * (5 * kMs + work) + lastLate);
}

}  // namespace
