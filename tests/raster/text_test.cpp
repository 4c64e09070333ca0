// Text through the SDL_ttf engine: an opaque box exactly as large as the reported extent, only
// two colours in it, Cyrillic glyphs, and safety for any bytes at all.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "canvas.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "text/utf8.h"

namespace {

constexpr COLORREF kGround = 0x010203, kText = 0xFFFFFA, kBox = 0x7800C8;

class Text : public ::testing::Test {
 protected:
  void SetUp() override { InstallTestFonts(); }
};

struct Drawn {
  int glyphPixels = 0, boxPixels = 0, otherInside = 0, changedOutside = 0;
};

// Counts what a TextOut at (x, y) left on a surface that was all ground.
Drawn Inspect(const Canvas& canvas, int x, int y, CPoint extent) {
  Drawn d;
  for (int py = 0; py < canvas.bitmap.Height(); ++py) {
    for (int px = 0; px < canvas.bitmap.Width(); ++px) {
      const COLORREF p = canvas.dc.GetPixel(px, py);
      const bool inside = px >= x && px < x + extent.x && py >= y && py < y + extent.y;
      if (!inside) {
        d.changedOutside += p != kGround;
      } else if (p == kText) {
        ++d.glyphPixels;
      } else if (p == kBox) {
        ++d.boxPixels;
      } else {
        ++d.otherInside;
      }
    }
  }
  return d;
}

TEST_F(Text, LabelIsAnOpaqueBoxOfTheExtentInTwoColours) {
  Canvas canvas(120, 30, kGround);
  canvas.dc.SetTextColor(kText);
  canvas.dc.SetBkColor(kBox);
  const CPoint extent = canvas.dc.GetTextExtent("Игрок 1");
  EXPECT_EQ(extent.y, DefaultFont().height);
  EXPECT_GT(extent.x, 30);
  ASSERT_TRUE(canvas.dc.TextOut(5, 7, "Игрок 1"));
  const Drawn d = Inspect(canvas, 5, 7, extent);
  EXPECT_EQ(d.changedOutside, 0);
  EXPECT_EQ(d.otherInside, 0);  // no anti-aliasing: not a single shade in between
  EXPECT_GT(d.glyphPixels, 40);
  EXPECT_GT(d.boxPixels, d.glyphPixels);
  // The box starts at the given point itself: its corner pixels are box, not ground.
  EXPECT_EQ(canvas.dc.GetPixel(5, 7), kBox);
  EXPECT_EQ(canvas.dc.GetPixel(5 + extent.x - 1, 7 + extent.y - 1), kBox);
}

TEST_F(Text, SelectedFontSetsTheCellHeightAndDefaultFontReturns) {
  Canvas canvas(10, 10, kGround);
  CFont font;
  font.CreateFont(30, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x20, "Arial");
  canvas.dc.SelectObject(&font);
  const CPoint big = canvas.dc.GetTextExtent("ПОБЕДИЛ ");
  EXPECT_EQ(big.y, 30);
  canvas.dc.SelectObject(static_cast<CFont*>(nullptr));
  const CPoint small = canvas.dc.GetTextExtent("ПОБЕДИЛ ");
  EXPECT_EQ(small.y, 16);
  EXPECT_LT(small.x, big.x);
  // Every sans face the game names is the same font.
  for (const char* face : {"MS Sans Serif", "sans-serif", "arial"}) {
    CFont same;
    same.CreateFont(30, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x20, face);
    canvas.dc.SelectObject(&same);
    EXPECT_EQ(canvas.dc.GetTextExtent("ПОБЕДИЛ ").x, big.x) << face;
  }
}

// Renders a text alone on a surface large enough for it and returns the mask as a string.
std::string Picture(std::string_view text, int x = 2, int y = 2, int w = 200, int h = 24) {
  Canvas canvas(w, h, kGround);
  canvas.dc.SetTextColor(kText);
  canvas.dc.SetBkColor(kBox);
  canvas.dc.TextOut(x, y, text);
  return canvas.Art({{kGround, '.'}, {kText, '#'}, {kBox, ' '}});
}

TEST_F(Text, CyrillicAndLatinRenderDistinctGlyphs) {
  const std::set<std::string> pictures = {Picture("Для"), Picture("выхода"), Picture("ABC"),
                                          Picture("0"),   Picture("1"),      Picture("%")};
  EXPECT_EQ(pictures.size(), 6u);
  for (const std::string& p : pictures) EXPECT_NE(p.find('#'), std::string::npos);
  EXPECT_EQ(Picture("Пробел"), Picture("Пробел"));  // deterministic, cached or not
}

// A text hanging over any edge shows exactly the part of the unclipped text that is inside.
TEST_F(Text, ClippedTextKeepsItsVisiblePixels) {
  Canvas whole(80, 40, kGround);
  whole.dc.SetTextColor(kText);
  whole.dc.SetBkColor(kBox);
  whole.dc.TextOut(20, 12, "Жук");
  for (const auto& [dx, dy] : {std::pair{-30, 0}, {0, -20}, {45, 0}, {0, 20}, {-30, -20}}) {
    Canvas moved(80, 40, kGround);
    moved.dc.SetTextColor(kText);
    moved.dc.SetBkColor(kBox);
    moved.dc.TextOut(20 + dx, 12 + dy, "Жук");
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 80; ++x) {
        const COLORREF want = whole.dc.GetPixel(x - dx, y - dy);
        ASSERT_EQ(moved.dc.GetPixel(x, y), want == CLR_INVALID ? kGround : want)
            << x << "," << y << " shifted " << dx << "," << dy;
      }
    }
  }
  Canvas far(4, 4, kGround);
  far.dc.TextOut(INT_MAX, INT_MAX, "Жук");
  far.dc.TextOut(INT_MIN, INT_MIN, "Жук");
  EXPECT_EQ(far.Art({{kGround, '.'}}), Rows({"....", "....", "....", "...."}));
}

TEST_F(Text, EmptyTextDrawsNothing) {
  Canvas canvas(10, 10, kGround);
  canvas.dc.SetBkColor(kBox);
  EXPECT_TRUE(canvas.dc.TextOut(0, 0, ""));
  EXPECT_EQ(canvas.dc.GetTextExtent("").x, 0);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) ASSERT_EQ(canvas.dc.GetPixel(x, y), kGround);
  }
}

// Broken bytes draw replacement glyphs and never read past the text; NUL does not cut it short.
TEST_F(Text, AnyBytesAreSafe) {
  const std::string cases[] = {
      "\xFF\xFE",              // never valid
      "\x80\x80",              // lone continuation bytes
      "ab\xD0",                // cut short at the end
      "\xE2\x82",              // cut short, three-byte form
      "\xC0\xAF",              // overlong slash
      "\xED\xA0\x80",          // surrogate
      "\xF4\x90\x80\x80",      // beyond U+10FFFF
      std::string("a\0b", 3),  // embedded NUL
      "\xF0\x9F\x98\x80",      // emoji, absent from the font: its box glyph
      "\x01\x1B[31m\t\r\n",    // control characters
  };
  Canvas canvas(300, 20, kGround);
  for (const std::string& text : cases) {
    const std::string_view view(text);
    const CPoint extent = canvas.dc.GetTextExtent(view);
    EXPECT_GT(extent.x, 0) << utf8::Repair(text);
    EXPECT_EQ(extent.y, 16);
    canvas.dc.TextOut(0, 0, view);
    // The same width as the text with every broken sequence replaced.
    EXPECT_EQ(extent.x, canvas.dc.GetTextExtent(utf8::Repair(text)).x) << utf8::Repair(text);
  }
  EXPECT_GT(canvas.dc.GetTextExtent(std::string("a\0b", 3)).x, canvas.dc.GetTextExtent("ab").x);
}

TEST_F(Text, VeryLongTextsAreSafe) {
  Canvas canvas(100, 20, kGround);
  const std::string longName(100000, 'W');
  const CPoint extent = canvas.dc.GetTextExtent(longName);
  EXPECT_GT(extent.x, 10000);
  EXPECT_LE(extent.x, 1 << 16);  // cut off far beyond any surface
  canvas.dc.TextOut(-50, 0, longName);
  EXPECT_EQ(canvas.dc.GetPixel(99, 15), 0xFFFFFFu);  // the box runs to the edge
  std::string cyrillic;
  for (int i = 0; i < 3000; ++i) cyrillic += "Ж";
  EXPECT_GT(canvas.dc.GetTextExtent(cyrillic).x, canvas.dc.GetTextExtent("Ж").x * 1000);
}

TEST_F(Text, WithoutAnEngineTextDrawsNothing) {
  Canvas canvas(10, 10, kGround);
  SetFontEngine(nullptr);
  EXPECT_FALSE(canvas.dc.TextOut(0, 0, "x"));
  EXPECT_EQ(canvas.dc.GetTextExtent("x").x, 0);
  EXPECT_EQ(canvas.dc.GetPixel(0, 0), kGround);
  InstallTestFonts();
}

}  // namespace
