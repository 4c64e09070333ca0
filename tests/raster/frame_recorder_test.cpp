// The frame recorder is the back buffer's alone: a plain bitmap draws every call at once, and a
// recording one that keeps a repeated frame's pixels says so until it is settled. Reading it
// before then (the pointer the AI's prediction frame used to keep, a hit test's GetPixel) is
// caught, never answered with the previous frame's pixels.
#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"

namespace {

constexpr COLORREF kField = 0x111111, kShell = 0x00FF00, kTank = 0x0000FF;

// Two frames, each the restore and two calls, then a third frame that begins with the first
// call alone: a recording back buffer still shows the shell of the frame before.
struct ThreeFrames {
  Canvas field{12, 8, kField}, back{12, 8, kField};

  explicit ThreeFrames(bool record) {
    if (record) back.bitmap.RecordFrames();
    for (int frame = 0; frame < 2; ++frame) {
      back.dc.BitBlt(0, 0, 12, 8, &field.dc, 0, 0, SRCCOPY);
      back.dc.SetPixel(1, 1, kTank);
      back.dc.SetPixel(5, 4, kShell);
    }
    back.dc.BitBlt(0, 0, 12, 8, &field.dc, 0, 0, SRCCOPY);
    back.dc.SetPixel(1, 1, kTank);
  }
};

TEST(FrameRecorder, OnlyARecordingBitmapKeepsAFrameUntilSettled) {
  for (bool record : {false, true}) {
    SCOPED_TRACE(record ? "recording" : "plain");
    ThreeFrames f(record);
    EXPECT_EQ(f.back.bitmap.RecordsFrames(), record);
    EXPECT_EQ(f.back.bitmap.Pending(), record) << "the old shell is still in the pixels";
    f.back.bitmap.Settle();
    EXPECT_FALSE(f.back.bitmap.Pending());
    EXPECT_EQ(f.back.dc.GetPixel(5, 4), kField) << "the shell is gone";
    EXPECT_EQ(f.back.dc.GetPixel(1, 1), kTank) << "the call of this frame is there";
    f.back.bitmap.Settle();  // a second settle changes nothing
    EXPECT_EQ(f.back.dc.GetPixel(5, 4), kField);
  }
}

// A pointer to the pixels taken before a repeated frame reads that frame's pixels once settled:
// the pixels are settled in place.
TEST(FrameRecorder, APointerTakenEarlierReadsTheSettledFrame) {
  ThreeFrames f(true);
  f.back.bitmap.Settle();
  const COLORREF* kept = std::as_const(f.back.bitmap).Bits();
  for (int frame = 0; frame < 2; ++frame) {
    f.back.dc.BitBlt(0, 0, 12, 8, &f.field.dc, 0, 0, SRCCOPY);
    f.back.dc.SetPixel(1, 1, kTank);
    f.back.dc.SetPixel(6, 4, kShell);
  }
  f.back.dc.BitBlt(0, 0, 12, 8, &f.field.dc, 0, 0, SRCCOPY);
  f.back.dc.SetPixel(1, 1, kTank);
  ASSERT_TRUE(f.back.bitmap.Pending());
  f.back.bitmap.Settle();
  EXPECT_EQ(kept, std::as_const(f.back.bitmap).Bits());
  EXPECT_EQ(kept[4 * 12 + 6], kField);
  EXPECT_EQ(kept[4 * 12 + 6], f.back.dc.GetPixel(6, 4));
}

// Every way of reading the pixels of a pending frame asserts in a debug build.
TEST(FrameRecorderDeathTest, ReadingAPendingFrameAsserts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<std::pair<const char*, void (*)(ThreeFrames&)>> reads = {
      {"const Bits", [](ThreeFrames& f) { (void)std::as_const(f.back.bitmap).Bits()[0]; }},
      {"GetPixel", [](ThreeFrames& f) { (void)f.back.dc.GetPixel(5, 4); }},
      {"a copy onto another bitmap",
       [](ThreeFrames& f) { f.field.dc.BitBlt(0, 0, 12, 8, &f.back.dc, 0, 0, SRCCOPY); }},
      {"ChangesSince",
       [](ThreeFrames& f) {
         std::vector<CRect> boxes;
         (void)f.back.bitmap.ChangesSince(0, boxes);
       }},
  };
  for (const auto& [what, read] : reads) {
    SCOPED_TRACE(what);
    EXPECT_DEBUG_DEATH(
        {
          ThreeFrames f(true);
          read(f);
        },
        "settle");
  }
}

}  // namespace
