// The log of what changed in a bitmap, from which a present learns what to compare: whatever
// the drawing calls, the restores of a back buffer and the writes through Bits() did, every
// pixel that differs from an earlier state lies in a box the log names, or the log says it
// cannot tell.
#include <gtest/gtest.h>

#include <memory>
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

// The back buffer as the game has it: it records its frames, and is settled before each look.
std::vector<COLORREF> SettledPixels(CBitmap& b) {
  b.Settle();
  return PixelsOf(b);
}

// Random drawing on a 120 x 80 back buffer, restored from a field now and then; every few steps
// the changes since the last look are checked against the pixels themselves.
TEST(ChangeLog, EveryChangedPixelLiesInALoggedBox) {
  std::mt19937 rng(7);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  Canvas field(120, 80, 0x102030), back(120, 80, 0x102030), sprite(9, 7, 0xFFFFFF);
  sprite.dc.Ellipse(0, 0, 9, 7);
  back.bitmap.RecordFrames();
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
    const std::vector<COLORREF> now = SettledPixels(back.bitmap);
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

// A log that has run full (a strike's sparks) still names what was drawn after a look as
// finely as it was drawn, so a present compares that and not the whole bitmap; what came before
// the look is still covered.
TEST(ChangeLog, AFullLogKeepsTheNewestChangesFine) {
  Canvas back(200, 100, 0x102030);
  const uint64_t start = back.bitmap.Version();
  for (int i = 0; i < 1000; ++i) back.dc.SetPixel(i % 200, i * 7 % 100, 0x33FFFF);
  const uint64_t seen = back.bitmap.Version();
  back.dc.SetPixel(150, 40, 0x0000FF);
  back.dc.SetPixel(3, 90, 0x0000FF);
  std::vector<CRect> boxes;
  ASSERT_TRUE(back.bitmap.ChangesSince(seen, boxes));
  int64_t area = 0;
  for (const CRect& b : boxes) area += b.Area();
  EXPECT_EQ(area, 2) << "two pixels drawn since the look";
  EXPECT_TRUE(Covered(boxes, 150, 40) && Covered(boxes, 3, 90));
  boxes.clear();
  ASSERT_TRUE(back.bitmap.ChangesSince(start, boxes));
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(Covered(boxes, i % 200, i * 7 % 100)) << "spark " << i;
  }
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
// before: some moved, recoloured, dropped or added, the sprite itself repainted now and then,
// before the frame or halfway through it, and the pixels read halfway now and then. Every frame
// must come out exactly as drawn afresh onto a copy of the field, however much of it the back
// buffer kept from the frame before; and asked at the end of a frame, the log names only what
// the calls drew differently, but every changed pixel.
TEST(ChangeLog, AFrameAfterTheLastIsExactAndNamesOnlyTheCallsThatDiffer) {
  std::mt19937 rng(11);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  Canvas field(120, 80, 0x102030), back(120, 80, 0x102030), sprite(9, 7, 0xFFFFFF),
      spriteCopy(9, 7, 0xFFFFFF);
  sprite.dc.Ellipse(0, 0, 9, 7);
  spriteCopy.dc.Ellipse(0, 0, 9, 7);
  back.bitmap.RecordFrames();
  const auto random = [&] {
    return Call{pick(4), pick(130) - 5, pick(90) - 5, pick(15), static_cast<COLORREF>(pick(3))};
  };
  std::vector<Call> calls(12);
  for (Call& c : calls) c = random();
  back.dc.BitBlt(0, 0, 120, 80, &field.dc, 0, 0, SRCCOPY);  // the first copy is whole
  uint64_t seen = back.bitmap.Version();
  std::vector<COLORREF> then = PixelsOf(back.bitmap);
  int unchangedFrames = 0;
  for (int frame = 0; frame < 600; ++frame) {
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
        if (pick(4) == 0) {
          const int x = pick(9), y = pick(7);
          const COLORREF c = 0x00FF00 + static_cast<COLORREF>(pick(2));
          sprite.dc.SetPixel(x, y, c);
          spriteCopy.dc.SetPixel(x, y, c);
        }
        break;
      default:
        break;  // the same frame again
    }
    const int halfway = pick(3) == 0 ? pick(static_cast<int>(calls.size())) : -1;
    const bool repaint = halfway >= 0 && pick(2) == 0;
    const int probeX = pick(120), probeY = pick(80), dotX = pick(9), dotY = pick(7);
    const COLORREF dot = 0x0000FF + static_cast<COLORREF>(pick(2));
    // Draws the frame; halfway through, a repaint of the sprite or a read of one pixel.
    const auto draw = [&](Canvas& target, Canvas& from) {
      COLORREF probed = 0;
      target.dc.BitBlt(0, 0, 120, 80, &field.dc, 0, 0, SRCCOPY);
      for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
        if (i == halfway && repaint) {
          CBrush brush(dot);
          from.dc.SelectObject(&brush);
          from.dc.Ellipse(dotX - 9, dotY - 7, dotX + 9, dotY + 7);
          from.dc.SelectObject(static_cast<CBrush*>(nullptr));
        }
        if (i == halfway && !repaint) {
          target.bitmap.Settle();  // as a hit test does
          probed = target.dc.GetPixel(probeX, probeY);
        }
        Draw(target.dc, calls[static_cast<size_t>(i)], from.dc);
      }
      return probed;
    };
    // What the frame must look like: the same calls onto a fresh copy of the field, drawn first
    // (drawing anything else settles a frame that repeats the one before).
    Canvas expected(120, 80, 0);
    const COLORREF probedExpected = draw(expected, spriteCopy);
    ASSERT_EQ(draw(back, sprite), probedExpected) << "frame " << frame << ": read halfway";

    std::vector<CRect> boxes;
    back.bitmap.Settle();  // as the present does
    ASSERT_TRUE(back.bitmap.ChangesSince(seen, boxes)) << "frame " << frame;
    const std::vector<COLORREF> now = PixelsOf(back.bitmap);
    ASSERT_EQ(now, PixelsOf(expected.bitmap)) << "frame " << frame;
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
  EXPECT_GT(unchangedFrames, 60) << "a frame drawn as the one before names nothing";
}

// A source that goes away while a frame repeats: the calls drawn from it before are drawn again
// from it before it goes.
TEST(ChangeLog, AFrameAfterTheLastOutlivesItsSources) {
  Canvas field(40, 30, 0x102030), back(40, 30, 0x102030);
  back.bitmap.RecordFrames();
  auto sprite = std::make_unique<Canvas>(9, 7, 0x00AA00);
  const auto frame = [&](int shellX) {
    back.dc.BitBlt(0, 0, 40, 30, &field.dc, 0, 0, SRCCOPY);
    back.dc.TransparentBlt(5, 5, 9, 7, &sprite->dc, 0, 0, 9, 7, 0xFFFFFF);
    back.dc.SetPixel(shellX, 8, 0x0000FF);  // over the sprite
  };
  frame(8);
  frame(8);
  frame(9);  // repeats the sprite, then differs
  back.dc.BitBlt(0, 0, 40, 30, &field.dc, 0, 0, SRCCOPY);
  back.dc.TransparentBlt(5, 5, 9, 7, &sprite->dc, 0, 0, 9, 7, 0xFFFFFF);
  sprite.reset();  // the frame still shows the old shell at (9, 8)
  back.dc.SetPixel(10, 8, 0x0000FF);
  back.bitmap.Settle();
  EXPECT_EQ(back.dc.GetPixel(9, 8), 0x00AA00u) << "the sprite under the old shell came back";
  EXPECT_EQ(back.dc.GetPixel(10, 8), 0x0000FFu);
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
