// Copies of our pixels into SDL surfaces of the layouts windows come in, enlarged and clipped.
#include <gtest/gtest.h>

#include <memory>

#include "framework/sdl/sdl_present.h"

namespace {

// Known pixels are copied or filled into SDL surfaces, then read back and compared. Make paints
// each surface in a background colour the source does not contain, so a pixel left alone can be
// told from a written one, and At reads pixels back as COLORREF whatever the layout. Areas and
// positions go in unscaled, while the returned rectangles are in target pixels. The smart pointer
// frees a surface even when an ASSERT leaves the test early.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface Make(int w, int h, Uint32 format) {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
  EXPECT_TRUE(s) << SDL_GetError();
  SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, 1, 2, 3));
  return s;
}

// The colour at (x, y) as 0x00BBGGRR.
COLORREF At(SDL_Surface* s, int x, int y) {
  // Rows are pitch bytes apart, which may be more than width times pixel size. On RGB24, pixel (5,
  // 2) lies at 2 * pitch + 15.
  const auto* p =
      static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  Uint32 v = 0;
  switch (s->format->BytesPerPixel) {
    case 2:
      v = *reinterpret_cast<const Uint16*>(p);
      break;
    case 3:
      v = p[0] | (p[1] << 8) | (p[2] << 16);
      break;
    default:
      v = *reinterpret_cast<const Uint32*>(p);
      break;
  }
  Uint8 r, g, b;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return RGB(r, g, b);
}

// A 3 x 2 source whose pixels all differ and use every channel.
void FillSource(CBitmap& bmp) {
  bmp.CreateBitmap(3, 2);
  const COLORREF colours[6] = {RGB(255, 0, 0),  RGB(0, 255, 0),     RGB(0, 0, 255),
                               RGB(16, 32, 48), RGB(255, 255, 255), RGB(200, 100, 50)};
  for (int i = 0; i < 6; ++i) bmp.Bits()[i] = colours[i];
}

TEST(Present, CopiesExactlyIntoEveryLayoutAtEveryScale) {
  CBitmap source;
  FillSource(source);
  const Uint32 formats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888,
                            SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
                            SDL_PIXELFORMAT_RGB24};
  for (Uint32 format : formats) {
    for (int scale : {1, 2, 3}) {
      Surface target = Make(8 * scale, 5 * scale, format);
      const SDL_Rect written = CopyToSurface(source, {0, 0, 3, 2}, target.get(), 4, 1, scale);
      EXPECT_EQ(written.x, 4 * scale);
      EXPECT_EQ(written.y, 1 * scale);
      EXPECT_EQ(written.w, 3 * scale);
      EXPECT_EQ(written.h, 2 * scale);
      for (int y = 0; y < 5 * scale; ++y) {
        for (int x = 0; x < 8 * scale; ++x) {
          // Back from target pixel to source pixel: at scale 3, x = 14 gives 14 / 3 - 4 = 0, the
          // first column, and x = 11 gives -1, still background.
          const int sx = x / scale - 4, sy = y / scale - 1;
          const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 2;
          const COLORREF expected = inside ? source.Bits()[sy * 3 + sx] : RGB(1, 2, 3);
          ASSERT_EQ(At(target.get(), x, y), expected)
              << SDL_GetPixelFormatName(format) << " scale " << scale << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Present, OpaqueAlphaOnSurfacesThatHaveIt) {
  CBitmap source;
  FillSource(source);
  Surface target = Make(3, 2, SDL_PIXELFORMAT_ARGB8888);
  CopyToSurface(source, {0, 0, 3, 2}, target.get(), 0, 0, 1);
  // Read raw because At drops the alpha. The first source pixel is red, so alpha FF is followed by
  // FF0000.
  const Uint32 first = *static_cast<const Uint32*>(target->pixels);
  EXPECT_EQ(first, 0xFFFF0000u);
}

TEST(Present, ClipsOnSourceAndTarget) {
  CBitmap source;
  FillSource(source);
  struct Case {
    // Left, top, right, bottom, with the last two exclusive.
    CRect area;
    int x, y;
    SDL_Rect written;  // in target pixels, scale 2
  };
  // In the first row, source column and row -1 do not exist, so the copy starts one block in, at
  // pixel 2, and two of three blocks remain each way: 4 x 4 pixels. In the fourth, position (3, 2)
  // leaves one block of the 4 x 3, hence {6, 4, 2, 2}.
  const Case cases[] = {
      {{-1, -1, 2, 2}, 0, 0, {2, 2, 4, 4}},  // area starts before the source
      {{1, 0, 10, 10}, 0, 0, {0, 0, 4, 4}},  // and ends after it
      {{0, 0, 3, 2}, -2, 0, {0, 0, 2, 4}},   // target position left of the target
      {{0, 0, 3, 2}, 3, 2, {6, 4, 2, 2}},    // reaches past the target's corner
      {{0, 0, 3, 2}, 4, 0, {0, 0, 0, 0}},    // wholly outside
      {{2, 1, 2, 5}, 0, 0, {0, 0, 0, 0}},    // empty area
  };
  for (const Case& c : cases) {
    Surface target = Make(8, 6, SDL_PIXELFORMAT_RGB888);  // 4 x 3 blocks of 2 x 2
    const SDL_Rect w = CopyToSurface(source, c.area, target.get(), c.x, c.y, 2);
    EXPECT_EQ(w.x, c.written.x);
    EXPECT_EQ(w.y, c.written.y);
    EXPECT_EQ(w.w, c.written.w);
    EXPECT_EQ(w.h, c.written.h);
    // Everything outside the written rectangle is untouched.
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool in = x >= w.x && x < w.x + w.w && y >= w.y && y < w.y + w.h;
        if (!in) {
          ASSERT_EQ(At(target.get(), x, y), RGB(1, 2, 3)) << x << "," << y;
        }
      }
    }
  }
  // The first case moved the area's start to (0, 0) and the target position with it.
  Surface target = Make(8, 6, SDL_PIXELFORMAT_RGB888);
  CopyToSurface(source, {-1, -1, 2, 2}, target.get(), 0, 0, 2);
  EXPECT_EQ(At(target.get(), 2, 2), source.Bits()[0]);
  // Pixel (5, 3) lies in block (2, 1); with the copy starting at block (1, 1) that is source pixel
  // (1, 0), index 1.
  EXPECT_EQ(At(target.get(), 5, 3), source.Bits()[1]);
}

TEST(Present, FillsScaledRectangles) {
  Surface target = Make(8, 6, SDL_PIXELFORMAT_RGB888);
  // The area is cut at the surface's 4 blocks: columns 1 to 3 remain, 6 pixels from x = 2, and one
  // row of 2 pixels. The checks below take two opposite corners inside and the pixels just left of
  // and just below the fill.
  const SDL_Rect r = FillSurface(target.get(), {1, 1, 9, 2}, RGB(9, 8, 7), 2);
  EXPECT_EQ(r.x, 2);
  EXPECT_EQ(r.w, 6);
  EXPECT_EQ(r.h, 2);
  EXPECT_EQ(At(target.get(), 2, 2), RGB(9, 8, 7));
  EXPECT_EQ(At(target.get(), 7, 3), RGB(9, 8, 7));
  EXPECT_EQ(At(target.get(), 1, 2), RGB(1, 2, 3));
  EXPECT_EQ(At(target.get(), 2, 4), RGB(1, 2, 3));
}

}  // namespace
