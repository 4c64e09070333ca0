// The shortcuts behind each frame: a sprite's cached opaque runs, the restore of the back buffer
// that copies back only what was drawn since the last one, and the table of small ellipses.
// Whatever changes a picture between two frames, and in whatever way the game changes it, the
// next frame must show exactly what a copy without any shortcut would.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "canvas.h"
#include "support/test_pictures.h"

namespace {

constexpr COLORREF kKey = 0xFFFFFF, kGround = 0x010203;

std::vector<COLORREF> PixelsOf(const Canvas& c) {
  return {c.bitmap.Bits(), c.bitmap.Bits() + c.bitmap.Width() * c.bitmap.Height()};
}

std::string FirstDifference(const std::vector<COLORREF>& got, const std::vector<COLORREF>& want,
                            int width) {
  if (got.size() != want.size()) return "sizes differ";
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i]) {
      return "at " + std::to_string(i % width) + "," + std::to_string(i / width) + ": got " +
             std::to_string(got[i]) + ", want " + std::to_string(want[i]);
    }
  }
  return "";
}

// Every pixel distinct and telling its position, with see-through patches of varied widths.
void Paint(Canvas& c, int salt) {
  for (int y = 0; y < c.bitmap.Height(); ++y) {
    for (int x = 0; x < c.bitmap.Width(); ++x) {
      const bool hole = ((x / 3 + y / 2 + salt) % 4) == 0;
      c.dc.SetPixel(x, y, hole ? kKey : RGB(x, y, salt & 0xFF));
    }
  }
}

// An unscaled transparent copy, pixel by pixel from the definition.
void OverlayReference(std::vector<COLORREF>& out, int width, int height, const Canvas& sprite,
                      int x, int y) {
  for (int j = 0; j < sprite.bitmap.Height(); ++j) {
    for (int i = 0; i < sprite.bitmap.Width(); ++i) {
      const COLORREF p = sprite.dc.GetPixel(i, j);
      if (p != kKey && x + i >= 0 && y + j >= 0 && x + i < width && y + j < height) {
        out[(y + j) * width + x + i] = p;
      }
    }
  }
}

// A frame in little: the field restored into the back buffer, a sprite over it and a wheel.
struct Scene {
  static constexpr int kW = 40, kH = 30, kSpriteX = 9, kSpriteY = 5;
  Canvas field{kW, kH, 0}, sprite{24, 16, 0}, back{kW, kH, kGround};
  CPen wheelPen{PS_SOLID, 1, 0x003366};
  CBrush wheelBrush{0x669966};

  Scene() {
    back.bitmap.RecordFrames();  // a back buffer, as the game's
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) field.dc.SetPixel(x, y, RGB(x, y, 7));  // no key in it
    Paint(sprite, 2);
  }

  void Compose() {
    back.dc.BitBlt(0, 0, kW, kH, &field.dc, 0, 0, SRCCOPY);
    back.dc.TransparentBlt(kSpriteX, kSpriteY, sprite.bitmap.Width(), sprite.bitmap.Height(),
                           &sprite.dc, 0, 0, sprite.bitmap.Width(), sprite.bitmap.Height(), kKey);
    back.dc.SelectObject(&wheelPen);
    back.dc.SelectObject(&wheelBrush);
    back.dc.Ellipse(2, 18, 14, 30);
  }

  // The back buffer's pixels, settled as a present settles them.
  std::vector<COLORREF> Back() {
    back.bitmap.Settle();
    return PixelsOf(back);
  }

  // The same frame on a fresh surface, from the pixels as they are now.
  std::vector<COLORREF> Expected() const {
    std::vector<COLORREF> out = PixelsOf(field);
    OverlayReference(out, kW, kH, sprite, kSpriteX, kSpriteY);
    Canvas fresh(kW, kH, 0);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) fresh.dc.SetPixel(x, y, out[y * kW + x]);
    CPen pen(PS_SOLID, 1, 0x003366);
    CBrush brush(0x669966);
    fresh.dc.SelectObject(&pen);
    fresh.dc.SelectObject(&brush);
    fresh.dc.Ellipse(2, 18, 14, 30);
    return PixelsOf(fresh);
  }
};

struct ChangeCase {
  const char* name;
  std::function<void(Scene&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

class ChangesBetweenFrames : public ::testing::TestWithParam<ChangeCase> {};

// Two frames first, so that the sprite's runs are built and the restore is partial; then the
// change; then two more frames, each checked against the frame composed from scratch.
TEST_P(ChangesBetweenFrames, TheNextFrameShowsTheChange) {
  Scene scene;
  scene.Compose();
  scene.Compose();
  ASSERT_EQ(scene.Back(), scene.Expected());
  const std::vector<COLORREF> before = scene.Back();
  GetParam().change(scene);
  for (int frame = 0; frame < 2; ++frame) {
    scene.Compose();
    const auto expected = scene.Expected();
    ASSERT_NE(expected, before) << "the change must show in the frame";
    ASSERT_EQ(scene.Back(), expected)
        << "frame " << frame << " " << FirstDifference(scene.Back(), expected, Scene::kW);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Raster, ChangesBetweenFrames,
    ::testing::Values(
        ChangeCase{"HolePunchedIntoTheSprite",
                   [](Scene& s) {
                     CPen white(PS_SOLID, 1, kKey);
                     CBrush whiteBrush(kKey);
                     s.sprite.dc.SelectObject(&white);
                     s.sprite.dc.SelectObject(&whiteBrush);
                     s.sprite.dc.Ellipse(3, 2, 15, 14);
                     s.sprite.dc.SelectObject(static_cast<CPen*>(nullptr));
                     s.sprite.dc.SelectObject(static_cast<CBrush*>(nullptr));
                   }},
        ChangeCase{"CraterStampedIntoTheField",
                   [](Scene& s) {
                     Canvas crater(8, 9, 0x204060);
                     crater.dc.SetPixel(0, 0, kKey);
                     s.field.dc.TransparentBlt(20, 17, 8, 9, &crater.dc, 0, 0, 8, 9, kKey);
                   }},
        ChangeCase{"SpriteOverwrittenByABlockCopy",
                   [](Scene& s) {
                     Canvas other(24, 16, 0);
                     Paint(other, 3);
                     s.sprite.dc.BitBlt(0, 0, 24, 16, &other.dc, 0, 0, SRCCOPY);
                   }},
        ChangeCase{"PixelsSetInTheSprite",
                   [](Scene& s) {
                     s.sprite.dc.SetPixel(6, 0, 0x123456);  // was see-through
                     s.sprite.dc.SetPixel(0, 0, kKey);      // was opaque
                   }},
        ChangeCase{"PixelSetInTheField", [](Scene& s) { s.field.dc.SetPixel(0, 29, 0x0000FF); }},
        ChangeCase{"NewPictureLoadedIntoTheSprite",
                   [](Scene& s) {
                     TestPictures pictures;
                     std::vector<uint32_t> crater(8 * 9, 0x204060);
                     crater[0] = kKey;
                     pictures.Add(1, 8, 9, crater);
                     ASSERT_TRUE(s.sprite.bitmap.LoadBitmap(1));
                   }},
        ChangeCase{"SpriteCreatedAnew", [](Scene& s) { s.sprite.bitmap.CreateBitmap(24, 16, 7); }},
        ChangeCase{"SpritePixelsWrittenDirectly",
                   [](Scene& s) {
                     COLORREF* bits = s.sprite.bitmap.Bits();
                     bits[0] = 0x00AA00, bits[1] = kKey;  // both were opaque
                   }},
        ChangeCase{"FieldPixelsWrittenDirectly",
                   [](Scene& s) { s.field.bitmap.Bits()[Scene::kW * 3 + 1] = 0x00AA00; }}),
    [](const auto& info) { return std::string(info.param.name); });

// What the restore must undo: drawing of every kind on the back buffer, through its own surface
// or another one, and changes that no drawing call reports.
TEST(FieldRestore, UndoesWhateverWasDoneToTheBackBufferSinceTheLastOne) {
  Scene scene;
  CDC other;
  other.SelectObject(&scene.back.bitmap);
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"nothing", [] {}},
      {"a pixel", [&] { scene.back.dc.SetPixel(39, 29, 0x0000FF); }},
      {"a rectangle", [&] { scene.back.dc.Rectangle(-3, 4, 6, 9); }},
      {"a line", [&] { scene.back.dc.MoveTo(0, 0), scene.back.dc.LineTo(39, 17); }},
      {"a copy within the back buffer",
       [&] { scene.back.dc.BitBlt(3, 2, 30, 20, &scene.back.dc, 5, 6, SRCCOPY); }},
      {"a copy of part of another picture",
       [&] { scene.back.dc.BitBlt(30, 20, 24, 16, &scene.sprite.dc, 0, 0, SRCCOPY); }},
      {"an enlarged copy",
       [&] { scene.back.dc.TransparentBlt(0, 0, 40, 30, &scene.sprite.dc, 2, 2, 10, 8, kKey); }},
      {"drawing through another surface", [&] { other.SetPixel(0, 0, 0x0000FF); }},
      {"pixels written directly", [&] { scene.back.bitmap.Bits()[5] = 0x0000FF; }},
      {"the whole of another picture", [&] {
         Canvas field2(Scene::kW, Scene::kH, 0x0000FF);
         scene.back.dc.BitBlt(0, 0, Scene::kW, Scene::kH, &field2.dc, 0, 0, SRCCOPY);
       }}};
  for (const auto& [name, change] : changes) {
    scene.Compose();
    change();
    scene.Compose();
    ASSERT_EQ(scene.Back(), scene.Expected())
        << name << " " << FirstDifference(scene.Back(), scene.Expected(), Scene::kW);
  }
}

// A restore that copies little still reports the whole surface, as every whole copy does: the
// window shows what it is told changed.
class RecordingDC : public CDC {
 public:
  std::vector<CRect> changes;

 protected:
  void OnPixelsChanged(const CRect& area) override { changes.push_back(area); }
};

TEST(FieldRestore, ReportsTheWholeSurfaceChanged) {
  Canvas field(10, 8, 0x00AA00);
  CBitmap back;
  back.CreateBitmap(10, 8, 0);
  RecordingDC dc;
  dc.SelectObject(&back);
  for (int frame = 0; frame < 3; ++frame) {
    dc.changes.clear();
    dc.BitBlt(0, 0, 10, 8, &field.dc, 0, 0, SRCCOPY);
    ASSERT_EQ(dc.changes.size(), 1u) << frame;
    const CRect& r = dc.changes[0];
    EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 10 && r.bottom == 8) << frame;
    dc.SetPixel(frame, frame, 0x0000FF);
  }
}

// Random drawing of every kind between restores, many more changes than the restore keeps
// separate areas for, and now and then a change of the field itself: after each restore the
// back buffer is exactly the field.
TEST(FieldRestore, RandomDrawingBetweenRestoresNeverSurvivesOne) {
  std::mt19937 rng(4242);
  std::uniform_int_distribution<int> coord(-8, 44), size(0, 20), count(0, 120), op(0, 9),
      colour(0, 0xFFFFFF);
  Scene scene;
  CPen pen(PS_SOLID, 2, 0x0000FF);
  CBrush brush(0x00FF00);
  for (int round = 0; round < 200; ++round) {
    const int n = count(rng);
    for (int k = 0; k < n; ++k) {
      const int x = coord(rng), y = coord(rng), w = size(rng), h = size(rng);
      CDC& dc = scene.back.dc;
      dc.SelectObject(&pen);
      dc.SelectObject(&brush);
      switch (op(rng)) {
        case 0:
          dc.SetPixel(x, y, colour(rng));
          break;
        case 1:
          dc.Ellipse(x, y, x + w, y + h);
          break;
        case 2:
          dc.Rectangle(x, y, x + w, y + h);
          break;
        case 3:
          dc.MoveTo(x, y), dc.LineTo(coord(rng), coord(rng));
          break;
        case 4:
          dc.TransparentBlt(x, y, w, h, &scene.sprite.dc, 0, 0, w, h, kKey);
          break;
        case 5:
          dc.TransparentBlt(x, y, w, h, &scene.sprite.dc, 1, 1, h + 1, w + 1, kKey);
          break;
        case 6:
          dc.BitBlt(x, y, w, h, &dc, coord(rng), coord(rng), SRCCOPY);
          break;
        case 7:
          dc.BitBlt(x, y, w, h, &scene.sprite.dc, 0, 0, SRCCOPY);
          break;
        case 8:  // rare, like the field's changes: each makes the next restore a whole copy
          if (round % 4 == 0 && x >= 0 && y >= 0 && x < Scene::kW && y < Scene::kH) {
            scene.back.bitmap.Bits()[y * Scene::kW + x] = colour(rng);
          }
          break;
        default:
          if (round % 5 == 0) scene.field.dc.SetPixel(x, y, colour(rng));
          break;
      }
    }
    scene.back.dc.BitBlt(0, 0, Scene::kW, Scene::kH, &scene.field.dc, 0, 0, SRCCOPY);
    ASSERT_EQ(scene.Back(), PixelsOf(scene.field))
        << "round " << round << " "
        << FirstDifference(scene.Back(), PixelsOf(scene.field), Scene::kW);
  }
}

// A wide sprite of runs of every length, short and long, copied again and again from its
// cached runs to positions that cut it at any edge.
TEST(SpriteRuns, CopiesOfRunsOfEveryLengthMatchThePerPixelDefinition) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> runLength(1, 150), coin(0, 1);
  Canvas sprite(400, 9, 0);
  for (int y = 0; y < 9; ++y) {
    int x = 0;
    bool opaque = coin(rng) != 0;
    while (x < 400) {
      const int n = y == 0 ? 400 : runLength(rng);  // the first row opaque from edge to edge
      for (int i = 0; i < n && x < 400; ++i, ++x) {
        sprite.dc.SetPixel(x, y, opaque ? RGB(x, y, x >> 8) : kKey);
      }
      opaque = !opaque;
    }
  }
  std::uniform_int_distribution<int> px(-420, 300), py(-10, 12);
  for (int trial = 0; trial < 600; ++trial) {
    Canvas target(320, 11, kGround);
    const int x = trial == 0 ? 0 : px(rng), y = trial == 0 ? 0 : py(rng);
    std::vector<COLORREF> expected = PixelsOf(target);
    OverlayReference(expected, 320, 11, sprite, x, y);
    target.dc.TransparentBlt(x, y, 400, 9, &sprite.dc, 0, 0, 400, 9, kKey);
    ASSERT_EQ(PixelsOf(target), expected)
        << "at " << x << "," << y << " " << FirstDifference(PixelsOf(target), expected, 320);
  }
}

// Small ellipses come from a table by size and pen: the same shape wherever the box lies,
// clipped or not, after other sizes have pushed it out of the table, and with any pen too wide
// to leave an inside.
TEST(EllipseTable, AShapeIsTheSameAtEveryPositionAndAfterOtherShapes) {
  struct Shape {
    int w, h, pen;
    bool hollow;
  };
  const std::vector<Shape> shapes = {{20, 20, 1, false}, {10, 10, 1, false}, {5, 5, 1, false},
                                     {9, 7, 2, false},   {9, 7, 3, true},    {13, 4, 0, false},
                                     {1, 1, 1, false},   {2, 8, 2, false},   {17, 11, 5, true},
                                     {6, 6, 40, false}};
  constexpr int kW = 40, kH = 34;
  const auto draw = [&](const Shape& s, int x, int y) {
    Canvas c(kW, kH, kGround);
    CPen pen(s.pen == 0 ? 5 : PS_SOLID, s.pen, 0x0000FF);  // style 5: the null pen
    CBrush brush(0x00FF00);
    c.dc.SelectObject(&pen);
    if (s.hollow) {
      c.dc.SelectStockObject(HOLLOW_BRUSH);
    } else {
      c.dc.SelectObject(&brush);
    }
    c.dc.Ellipse(x, y, x + s.w, y + s.h);
    return PixelsOf(c);
  };
  for (int pass = 0; pass < 2; ++pass) {  // the second pass finds the first's shapes evicted
    for (const Shape& s : shapes) {
      const auto inside = draw(s, 10, 9);
      for (const auto& [x, y] : {std::pair{-3, 9},
                                 {kW - s.w + 2, 9},
                                 {10, -2},
                                 {10, kH - 1},
                                 {-s.w + 1, -s.h + 1},
                                 {10, 9}}) {
        const auto got = draw(s, x, y);
        for (int j = 0; j < kH; ++j) {
          for (int i = 0; i < kW; ++i) {
            const int fi = i - x + 10, fj = j - y + 9;  // the same pixel of the inside drawing
            const bool inBox = i >= x && i < x + s.w && j >= y && j < y + s.h;
            const COLORREF want = inBox ? inside[fj * kW + fi] : kGround;
            ASSERT_EQ(got[j * kW + i], want) << s.w << "x" << s.h << " pen " << s.pen << " at " << x
                                             << "," << y << ": pixel " << i << "," << j;
          }
        }
      }
    }
  }
  // A pen too wide for any inside paints the whole ellipse in its colour, however wide it is.
  for (const int penWidth : {4, 5, 6, 100}) {
    const auto wide = draw(Shape{9, 7, penWidth, false}, 10, 9);
    Canvas solid(kW, kH, kGround);
    CPen none(5, 1, 0);
    CBrush red(0x0000FF);
    solid.dc.SelectObject(&none);
    solid.dc.SelectObject(&red);
    solid.dc.Ellipse(10, 9, 19, 16);
    EXPECT_EQ(wide, PixelsOf(solid)) << "pen " << penWidth;
  }
}

}  // namespace
