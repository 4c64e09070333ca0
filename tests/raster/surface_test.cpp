// Surfaces and their objects: pixels read and written at and beyond the edges, drawing without a
// bitmap, the change notifications a window relies on, stock objects and bitmap descriptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <utility>
#include <vector>

#include "canvas.h"
#include "support/test_pictures.h"

namespace {

constexpr COLORREF kGround = 0x010203;

TEST(Pixels, ReadAndWriteInsideAndOutside) {
  Canvas canvas(12, 12, kGround);
  for (const auto& [x, y] : {std::pair{0, 0}, {11, 0}, {0, 11}, {11, 11}, {5, 7}}) {
    EXPECT_EQ(canvas.dc.SetPixel(x, y, 0x3366CC), 0x3366CCu);
    EXPECT_EQ(canvas.dc.GetPixel(x, y), 0x3366CCu);
  }
  const std::vector<COLORREF> before(canvas.bitmap.Bits(), canvas.bitmap.Bits() + 144);
  for (const auto& [x, y] : {std::pair{-1, 0},
                             {0, -1},
                             {12, 0},
                             {0, 12},
                             {12, 12},
                             {INT_MIN, 0},
                             {0, INT_MAX},
                             {INT_MAX, INT_MIN}}) {
    EXPECT_EQ(canvas.dc.GetPixel(x, y), CLR_INVALID) << x << "," << y;
    EXPECT_EQ(canvas.dc.SetPixel(x, y, 0x00FF00), CLR_INVALID) << x << "," << y;
  }
  EXPECT_EQ(std::vector<COLORREF>(canvas.bitmap.Bits(), canvas.bitmap.Bits() + 144), before);
}

// The unused high byte never reaches a surface, so nothing drawn can read back as CLR_INVALID.
TEST(Pixels, ColoursLoseTheirHighByte) {
  Canvas canvas(4, 1, 0xFF000001);
  EXPECT_EQ(canvas.dc.GetPixel(0, 0), 0x000001u);
  EXPECT_EQ(canvas.dc.SetPixel(1, 0, CLR_INVALID), 0xFFFFFFu);
  CPen pen(PS_SOLID, 1, 0xAB123456);
  canvas.dc.SelectObject(&pen);
  canvas.dc.MoveTo(2, 0);
  canvas.dc.LineTo(3, 0);
  EXPECT_EQ(canvas.dc.GetPixel(2, 0), 0x123456u);
}

// Every call is safe without a bitmap, with a deleted bitmap and with a source that has none.
TEST(Surfaces, WithoutABitmapNothingIsDrawnAndNothingCrashes) {
  CBitmap deleted;
  deleted.CreateBitmap(3, 3, kGround);
  deleted.DeleteObject();
  CDC withDeleted;
  withDeleted.SelectObject(&deleted);
  CDC none;
  Canvas source(3, 3, kGround);
  CDC empty;
  for (CDC* dc : {&none, &withDeleted}) {
    EXPECT_EQ(dc->GetPixel(0, 0), CLR_INVALID);
    EXPECT_EQ(dc->SetPixel(0, 0, 0), CLR_INVALID);
    EXPECT_FALSE(dc->BitBlt(0, 0, 3, 3, &source.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(dc->TransparentBlt(0, 0, 3, 3, &source.dc, 0, 0, 3, 3, 0xFFFFFF));
    EXPECT_FALSE(dc->Ellipse(0, 0, 3, 3));
    EXPECT_FALSE(dc->Rectangle(0, 0, 3, 3));
    dc->MoveTo(0, 0);
    EXPECT_FALSE(dc->LineTo(2, 2));
    EXPECT_FALSE(dc->TextOut(0, 0, "x"));
    EXPECT_EQ(dc->Width(), 0);
  }
  // A source without a bitmap copies nothing.
  Canvas target(3, 3, kGround);
  EXPECT_FALSE(target.dc.BitBlt(0, 0, 3, 3, &empty, 0, 0, SRCCOPY));
  EXPECT_FALSE(target.dc.BitBlt(0, 0, 3, 3, nullptr, 0, 0, SRCCOPY));
  EXPECT_FALSE(target.dc.TransparentBlt(0, 0, 3, 3, &withDeleted, 0, 0, 3, 3, 0));
  EXPECT_EQ(target.dc.GetPixel(1, 1), kGround);
}

// Records every change notification, as the window's drawing context uses them.
class RecordingDC : public CDC {
 public:
  std::vector<CRect> changes;

 protected:
  void OnPixelsChanged(const CRect& area) override { changes.push_back(area); }
};

TEST(Surfaces, EachChangeIsReportedOnceWithItsClippedArea) {
  CBitmap bitmap;
  bitmap.CreateBitmap(10, 8, kGround);
  Canvas source(4, 4, 0x00AA00);
  RecordingDC dc;
  dc.SelectObject(&bitmap);
  CPen pen(PS_SOLID, 1, 0xFF);
  dc.SelectObject(&pen);
  struct Step {
    const char* name;
    std::function<void()> draw;
    std::vector<CRect> expected;
  };
  const std::vector<Step> steps = {
      {"pixel", [&] { dc.SetPixel(3, 4, 1); }, {{3, 4, 4, 5}}},
      {"pixel outside", [&] { dc.SetPixel(10, 4, 1); }, {}},
      {"blit over the corner",
       [&] { dc.BitBlt(8, 6, 4, 4, &source.dc, 0, 0, SRCCOPY); },
       {{8, 6, 10, 8}}},
      {"blit outside", [&] { dc.BitBlt(-4, 0, 4, 4, &source.dc, 0, 0, SRCCOPY); }, {}},
      {"transparent copy",
       [&] { dc.TransparentBlt(-1, -1, 4, 4, &source.dc, 0, 0, 2, 2, 0xFFFFFF); },
       {{0, 0, 3, 3}}},
      {"rectangle", [&] { dc.Rectangle(-5, 2, 3, 20); }, {{0, 2, 3, 8}}},
      {"ellipse", [&] { dc.Ellipse(2, 2, 7, 7); }, {{2, 2, 7, 7}}},
      {"line", [&] { dc.MoveTo(1, 1), dc.LineTo(5, 3); }, {{1, 1, 5, 4}}},
      {"line outside", [&] { dc.MoveTo(-3, -1), dc.LineTo(5, -1); }, {}},
  };
  for (const Step& step : steps) {
    dc.changes.clear();
    step.draw();
    ASSERT_EQ(dc.changes.size(), step.expected.size()) << step.name;
    for (size_t i = 0; i < step.expected.size(); ++i) {
      const CRect& got = dc.changes[i];
      const CRect& want = step.expected[i];
      EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right &&
                  got.bottom == want.bottom)
          << step.name << ": (" << got.left << "," << got.top << "," << got.right << ","
          << got.bottom << ")";
    }
  }
}

TEST(Surfaces, SelectionReturnsThePreviousObjectAndCopiesPenAndBrush) {
  Canvas canvas(5, 1, kGround);
  CPen red(PS_SOLID, 1, 0x0000FF), green(PS_SOLID, 1, 0x00FF00);
  CBitmap other;
  EXPECT_EQ(canvas.dc.SelectObject(&other), &canvas.bitmap);
  EXPECT_EQ(canvas.dc.SelectObject(&canvas.bitmap), &other);
  EXPECT_EQ(canvas.dc.SelectObject(&red), nullptr);
  EXPECT_EQ(canvas.dc.SelectObject(&green), &red);
  canvas.dc.SelectStockObject(WHITE_PEN);
  green.CreatePen(PS_SOLID, 1, 0x123456);  // changes nothing already selected
  canvas.dc.MoveTo(0, 0);
  canvas.dc.LineTo(2, 0);
  EXPECT_EQ(canvas.dc.GetPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(canvas.dc.GetPixel(2, 0), kGround);
  // The stock white pen is one pixel wide, whatever was selected before it.
  CPen wide(PS_SOLID, 4, 0x0000FF);
  canvas.dc.SelectObject(&wide);
  canvas.dc.SelectStockObject(WHITE_PEN);
  canvas.dc.MoveTo(3, 0);
  canvas.dc.LineTo(4, 0);
  EXPECT_EQ(canvas.dc.GetPixel(2, 0), kGround);
  EXPECT_EQ(canvas.dc.GetPixel(3, 0), 0xFFFFFFu);
}

TEST(Bitmaps, CreationAndDescription) {
  CBitmap bitmap;
  BITMAP info;
  EXPECT_EQ(bitmap.GetObject(sizeof(info), &info), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(info.bmWidth, 0);
  ASSERT_TRUE(bitmap.CreateBitmap(1035, 639, 0x00CCFF));
  EXPECT_EQ(bitmap.GetObject(sizeof(info), &info), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(info.bmWidth, 1035);
  EXPECT_EQ(info.bmHeight, 639);
  EXPECT_EQ(info.bmWidthBytes, 1035 * 4);
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(bitmap.Bits()[1035 * 639 - 1], 0x00CCFFu);
  EXPECT_EQ(bitmap.GetObject(4, &info), 0);  // too small a buffer is left alone
  for (const auto& [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {INT_MAX, INT_MAX}}) {
    CBitmap refused;
    EXPECT_FALSE(refused.CreateBitmap(w, h)) << w << "x" << h;
    EXPECT_TRUE(refused.IsEmpty());
  }
  bitmap.DeleteObject();
  EXPECT_TRUE(bitmap.IsEmpty());
}

// LoadBitmap copies the installed source's picture, without the high byte a pixel may carry,
// and refuses what it cannot copy whole, leaving the bitmap as it was.
TEST(Bitmap, LoadsOnlyWholePicturesFromTheInstalledSource) {
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(2, 1, 0x00CCFF));
  EXPECT_FALSE(bitmap.LoadBitmap(1)) << "no source installed";

  TestPictures pictures;
  pictures.Add(1, 3, 2, {1, 2, 3, 4, 5, 0xFF000006});
  pictures.Add(2, 3, 2, {1, 2, 3, 4, 5});  // one pixel short
  pictures.Add(3, 0, 2, {});
  pictures.Add(4, 2, -1, {1, 2});
  for (UINT refused : {0u, 2u, 3u, 4u, 0x80000001u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(bitmap.LoadBitmap(refused)) << refused;
    EXPECT_EQ(bitmap.Width(), 2) << refused;
    EXPECT_EQ(bitmap.Bits()[1], 0x00CCFFu) << refused;
  }
  ASSERT_TRUE(bitmap.LoadBitmap(1));
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(std::vector<COLORREF>(bitmap.Bits(), bitmap.Bits() + 6),
            (std::vector<COLORREF>{1, 2, 3, 4, 5, 6}));
}

// A picture that lasts is read where it is: no copy until something writes into the bitmap,
// and whatever writes, the bitmap gets the change and the picture keeps its pixels. One whose
// pixels carry a high byte is copied as before; a picture of one colour fills the bitmap.
TEST(Bitmap, ReadsALastingPictureInPlaceUntilItIsDrawnOn) {
  TestPictures pictures;
  const std::vector<uint32_t> original = {1, 2, 3, 4, 5, 6};
  pictures.Add(1, 3, 2, original, true);
  pictures.Add(2, 3, 2, {1, 2, 3, 4, 5, 0xFF000006}, true);
  pictures.AddFill(3, 3, 2, 0xFF0000AA);
  const uint32_t* lasting = pictures.Pixels(1).data();

  CBitmap kept;
  ASSERT_TRUE(kept.LoadBitmap(1));
  EXPECT_EQ(std::as_const(kept).Bits(), lasting) << "read in place";
  CBitmap masked;
  ASSERT_TRUE(masked.LoadBitmap(2));
  EXPECT_NE(std::as_const(masked).Bits(), pictures.Pixels(2).data());
  EXPECT_EQ(std::as_const(masked).Bits()[5], 6u);
  CBitmap filled;
  ASSERT_TRUE(filled.LoadBitmap(3));
  EXPECT_EQ(std::vector<COLORREF>(std::as_const(filled).Bits(), std::as_const(filled).Bits() + 6),
            std::vector<COLORREF>(6, 0xAA));

  const std::vector<std::pair<const char*, std::function<void(CBitmap&, CDC&)>>> writes = {
      {"a pixel", [](CBitmap&, CDC& dc) { dc.SetPixel(2, 1, 0x0000FF); }},
      {"a copy within itself",
       [](CBitmap&, CDC& dc) { dc.BitBlt(1, 0, 2, 2, &dc, 0, 0, SRCCOPY); }},
      {"writable pixels", [](CBitmap& b, CDC&) { b.Bits()[5] = 0x0000FF; }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    CBitmap bitmap, reference;
    ASSERT_TRUE(bitmap.LoadBitmap(1));
    ASSERT_TRUE(reference.CreateBitmap(3, 2));
    std::copy(original.begin(), original.end(), reference.Bits());
    CDC dc, referenceDc;
    dc.SelectObject(&bitmap);
    referenceDc.SelectObject(&reference);
    write(bitmap, dc);
    write(reference, referenceDc);
    EXPECT_EQ(pictures.Pixels(1), original) << "the picture is never written";
    EXPECT_NE(std::as_const(bitmap).Bits(), lasting);
    EXPECT_EQ(std::vector<COLORREF>(std::as_const(bitmap).Bits(), std::as_const(bitmap).Bits() + 6),
              std::vector<COLORREF>(std::as_const(reference).Bits(),
                                    std::as_const(reference).Bits() + 6));
  }
}

}  // namespace
