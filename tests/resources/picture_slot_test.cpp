// A picture slot shared by painters ahead and threads that need the picture now: a thread that
// needs it never waits for a painter at the lowest priority (it paints its own copy), the first
// copy done is the one kept and never overwritten, and a thread that needs it waits for one of
// the program's priority painting it instead of painting it twice. The painters are held at gates
// the test opens, so each order is made to happen; a gate that is never opened gives way after a
// minute, which the test then reports as a wait that should not have been.
#include "resources/picture_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <thread>

namespace {

// Holds a painter until opened; tells when a painter has reached it.
class Gate {
 public:
  void Hold() {
    reached_.set_value();
    if (open_.get_future().wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
      gaveWay_ = true;
    }
  }
  // False when no painter reached it within a minute.
  bool WaitReached() {
    return reached_.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::ready;
  }
  void Open() { open_.set_value(); }
  bool GaveWay() const { return gaveWay_; }

 private:
  std::promise<void> reached_, open_;
  std::atomic<bool> gaveWay_{false};
};

// Each call paints a picture as wide as its number, held at that call's gate.
struct CountedPainter {
  res::Picture operator()() {
    const int n = ++calls;
    if (n <= 2) gates[n - 1].Hold();
    return res::Picture{n, 1, {static_cast<uint32_t>(n)}, std::nullopt};
  }
  std::atomic<int> calls{0};
  Gate gates[2];
};

TEST(PictureSlot, TheFirstCopyDoneIsKeptAndTheNeedyNeverWaitForThePainterAhead) {
  // The painter ahead paints the first copy, the thread that needs the picture the second.
  for (const bool aheadFirst : {false, true}) {
    SCOPED_TRACE(aheadFirst ? "the painter ahead is done first" : "the needy thread is done first");
    CountedPainter painter;
    res::PictureSlot slot([&painter] { return painter(); });
    std::thread ahead([&slot] { slot.PaintAhead(true); });
    ASSERT_TRUE(painter.gates[0].WaitReached());
    const res::Picture* got = nullptr;
    std::thread needy([&slot, &got] { got = &slot.Get(); });
    if (!painter.gates[1].WaitReached()) {
      ADD_FAILURE() << "the needy thread waits for the painter ahead";
      painter.gates[0].Open();
      ahead.join();
      needy.join();
      continue;
    }
    if (aheadFirst) {
      painter.gates[0].Open();
      ahead.join();
      painter.gates[1].Open();
      needy.join();
    } else {
      painter.gates[1].Open();
      needy.join();  // while the painter ahead is still held
      painter.gates[0].Open();
      ahead.join();
    }
    EXPECT_FALSE(painter.gates[0].GaveWay());
    const int kept = aheadFirst ? 1 : 2;
    EXPECT_EQ(got->width, kept);
    EXPECT_EQ(&slot.Get(), got);
    EXPECT_EQ(slot.Get().width, kept);
    EXPECT_EQ(slot.Get().pixels.at(0), static_cast<uint32_t>(kept));
    EXPECT_EQ(painter.calls, 2);
  }
}

TEST(PictureSlot, ThreadsOfTheProgramsPriorityPaintItOnceAndTheLowestLeaveItToThem) {
  struct Case {
    const char* first;  // who paints the picture
    void (*paint)(res::PictureSlot& slot);
  };
  const Case cases[] = {
      {"a thread that needs it", [](res::PictureSlot& slot) { slot.Get(); }},
      {"a painter ahead of the program's priority",
       [](res::PictureSlot& slot) { slot.PaintAhead(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    CountedPainter painter;
    res::PictureSlot slot([&painter] { return painter(); });
    std::thread one([&slot, &c] { c.paint(slot); });
    ASSERT_TRUE(painter.gates[0].WaitReached());
    slot.PaintAhead(true);   // returns at once: someone is at it
    slot.PaintAhead(false);  // the same
    EXPECT_FALSE(painter.gates[0].GaveWay());
    const res::Picture* got = nullptr;
    std::thread needy([&slot, &got] { got = &slot.Get(); });  // waits for the first
    painter.gates[0].Open();
    one.join();
    needy.join();
    slot.PaintAhead(true);  // done already
    EXPECT_EQ(painter.calls, 1);
    EXPECT_EQ(got, &slot.Get());
    EXPECT_EQ(got->width, 1);
  }
}

}  // namespace

TEST(PictureSlot, AReleasedPictureIsPaintedAnewAndACopyBegunBeforeIsNotKept) {
  CountedPainter painter;
  res::PictureSlot slot([&painter] { return painter(); });
  std::thread ahead([&slot] { slot.PaintAhead(true); });  // held: a starved painter's copy
  ASSERT_TRUE(painter.gates[0].WaitReached());
  std::thread needy([&slot] { slot.Get(); });
  ASSERT_TRUE(painter.gates[1].WaitReached());
  painter.gates[1].Open();
  needy.join();
  EXPECT_EQ(slot.Get().width, 2);
  slot.Release();
  painter.gates[0].Open();
  ahead.join();  // its copy was begun before the release
  EXPECT_EQ(slot.Get().width, 3) << "painted anew, not the stale copy";
  EXPECT_EQ(painter.calls, 3);
}
