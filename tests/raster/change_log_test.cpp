// The log of what changed in a bitmap, from which a present learns what to compare: whatever
// the drawing calls, the restores of a back buffer and the writes through Bits() did, every
// pixel that differs from an earlier state lies in a box the log names, or the log says it
// cannot tell.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "canvas.h"

namespace {

bool Covered(const std::vector<CRect>& boxes, int x, int y) {
  for (const CRect& b : boxes) {
    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return true;
  }
  return false;
}

std::vector<COLORREF> PixelsOf(const CBitmap& b) {
  return {b.Bits(), b.Bits() + static_cast<size_t>(b.Width()) * b.Height()};
}

// Random drawing on a 120 x 80 back buffer, restored from a field now and then; every few steps
// the changes since the last look are checked against the pixels themselves.
TEST(ChangeLog, EveryChangedPixelLiesInALoggedBox) {
  std::mt19937 rng(7);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  Canvas field(120, 80, 0x102030), back(120, 80, 0x102030), sprite(9, 7, 0xFFFFFF);
  sprite.dc.Ellipse(0, 0, 9, 7);
  CPen pen(PS_SOLID, 3, 0x00FF00);
  back.dc.SelectObject(&pen);
  uint64_t seen = back.bitmap.Version();
  std::vector<COLORREF> then = PixelsOf(back.bitmap);
  int told = 0, couldNotTell = 0;
  for (int step = 0; step < 3000; ++step) {
    const int x = pick(140) - 10, y = pick(100) - 10;
    switch (pick(8)) {
      case 0:  // the restore of each frame: only what was drawn since comes back
        back.dc.BitBlt(0, 0, 120, 80, &field.dc, 0, 0, SRCCOPY);
        break;
      case 1:
        back.dc.TransparentBlt(x, y, 9, 7, &sprite.dc, 0, 0, 9, 7, 0xFFFFFF);
        break;
      case 2:
        back.dc.MoveTo(x, y);
        back.dc.LineTo(pick(120), pick(80));
        break;
      case 3:
        back.dc.Ellipse(x, y, x + pick(20), y + pick(20));
        break;
      case 4:  // a crater in the field: the next restore copies it whole
        if (pick(20) == 0) field.dc.SetPixel(pick(120), pick(80), 0x0000FF);
        break;
      case 5:
        if (pick(50) == 0) back.bitmap.Bits()[pick(120 * 80)] = 0x777777;
        break;
      default:  // sparks, many more than the log holds areas
        for (int i = 0; i < 40; ++i) back.dc.SetPixel(x + pick(15), y + pick(15), 0x33FFFF);
        break;
    }
    if (step % 7 != 0) continue;
    std::vector<CRect> boxes;
    const std::vector<COLORREF> now = PixelsOf(back.bitmap);
    if (back.bitmap.ChangesSince(seen, boxes)) {
      ++told;
      for (int py = 0; py < 80; ++py) {
        for (int px = 0; px < 120; ++px) {
          const size_t i = static_cast<size_t>(py) * 120 + px;
          ASSERT_TRUE(now[i] == then[i] || Covered(boxes, px, py))
              << "step " << step << ": " << px << "," << py << " changed unlogged";
        }
      }
    } else {
      ++couldNotTell;
    }
    seen = back.bitmap.Version();
    then = now;
  }
  EXPECT_GT(told, 10 * couldNotTell) << "the log can tell most of the time";
}

// One drawing call of a frame, as the game's frames are made: sprites, shapes and lines.
struct Call {
  int kind, x, y, size;
  COLORREF color;
};

void Draw(CDC& dc, const Call& c, const CDC& sprite) {
  switch (c.kind) {
    case 0:
      dc.TransparentBlt(c.x, c.y, 9, 7, &sprite, 0, 0, 9, 7, 0xFFFFFF);
      break;
    case 1: {
      CBrush brush(c.color);
      dc.SelectObject(&brush);
      dc.Ellipse(c.x, c.y, c.x + c.size, c.y + c.size);
      dc.SelectObject(static_cast<CBrush*>(nullptr));
      break;
    }
    case 2: {
      CPen pen(PS_SOLID, c.size % 4 + 1, c.color);
      dc.SelectObject(&pen);
      dc.MoveTo(c.x, c.y);
      dc.LineTo(c.x + c.size, c.y + 5);
      dc.SelectObject(static_cast<CPen*>(nullptr));
      break;
    }
    default:
      dc.SetPixel(c.x, c.y, c.color);
      break;
  }
}

// Frames drawn onto a back buffer restored from the field, each mostly the calls of the one
// before: some moved, recoloured, dropped or added, the sprite itself repainted now and then.
// Asked at the end of a frame, the log names only what the calls drew differently, and still
// every changed pixel.
TEST(ChangeLog, AFrameAfterTheLastNamesOnlyTheCallsThatDiffer) {
  std::mt19937 rng(11);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  Canvas field(120, 80, 0x102030), back(120, 80, 0x102030), sprite(9, 7, 0xFFFFFF);
  sprite.dc.Ellipse(0, 0, 9, 7);
  const auto random = [&] {
    return Call{pick(4), pick(130) - 5, pick(90) - 5, pick(15), static_cast<COLORREF>(pick(3))};
  };
  std::vector<Call> calls(12);
  for (Call& c : calls) c = random();
  back.dc.BitBlt(0, 0, 120, 80, &field.dc, 0, 0, SRCCOPY);  // the first copy is whole
  uint64_t seen = back.bitmap.Version();
  std::vector<COLORREF> then = PixelsOf(back.bitmap);
  int unchangedFrames = 0;
  for (int frame = 0; frame < 400; ++frame) {
    switch (pick(6)) {
      case 0:
        calls[static_cast<size_t>(pick(static_cast<int>(calls.size())))].x += pick(5) - 2;
        break;
      case 1:
        calls[static_cast<size_t>(pick(static_cast<int>(calls.size())))].color ^= 1;
        break;
      case 2:
        if (calls.size() > 4) calls.erase(calls.begin() + pick(static_cast<int>(calls.size())));
        break;
      case 3:
        calls.insert(calls.begin() + pick(static_cast<int>(calls.size())), random());
        break;
      case 4:
        if (pick(4) == 0) sprite.dc.SetPixel(pick(9), pick(7), 0x00FF00);
        break;
      default:
        break;  // the same frame again
    }
    back.dc.BitBlt(0, 0, 120, 80, &field.dc, 0, 0, SRCCOPY);
    for (const Call& c : calls) Draw(back.dc, c, sprite.dc);

    std::vector<CRect> boxes;
    ASSERT_TRUE(back.bitmap.ChangesSince(seen, boxes)) << "frame " << frame;
    const std::vector<COLORREF> now = PixelsOf(back.bitmap);
    for (int py = 0; py < 80; ++py) {
      for (int px = 0; px < 120; ++px) {
        const size_t i = static_cast<size_t>(py) * 120 + px;
        ASSERT_TRUE(now[i] == then[i] || Covered(boxes, px, py))
            << "frame " << frame << ": " << px << "," << py << " changed unlogged";
      }
    }
    if (boxes.empty()) ++unchangedFrames;
    seen = back.bitmap.Version();
    then = now;
  }
  EXPECT_GT(unchangedFrames, 40) << "a frame drawn as the one before names nothing";
}

TEST(ChangeLog, NamesOnlyWhatItCanVouchFor) {
  Canvas c(20, 10, 0);
  std::vector<CRect> boxes;
  const uint64_t fresh = c.bitmap.Version();
  EXPECT_TRUE(c.bitmap.ChangesSince(fresh, boxes));
  EXPECT_TRUE(boxes.empty()) << "nothing changed since";

  c.dc.SetPixel(3, 4, 0xFF);
  EXPECT_TRUE(c.bitmap.ChangesSince(fresh, boxes));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].left, 3);
  EXPECT_EQ(boxes[0].top, 4);
  EXPECT_EQ(boxes[0].right, 4);
  EXPECT_EQ(boxes[0].bottom, 5);

  const uint64_t drawn = c.bitmap.Version();
  boxes.clear();
  c.bitmap.Bits();  // writable pixels: anything may change
  EXPECT_FALSE(c.bitmap.ChangesSince(drawn, boxes));
  c.dc.SetPixel(1, 1, 0xFF);
  EXPECT_FALSE(c.bitmap.ChangesSince(drawn, boxes)) << "still older than the whole change";

  Canvas other(20, 10, 0);
  EXPECT_FALSE(c.bitmap.ChangesSince(other.bitmap.Version(), boxes))
      << "a version the bitmap never had";
  c.bitmap.CreateBitmap(20, 10, 0);
  EXPECT_FALSE(c.bitmap.ChangesSince(drawn, boxes));
}

}  // namespace
