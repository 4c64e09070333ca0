// Pixel copies from our surfaces into SDL surfaces. Presents copy only what changed, but that may
// be the whole view, so the common layouts get tight row loops (the swap of red and blue in the
// processor's widest vectors); any other layout (16- or 24-bit visuals) goes through SDL_MapRGB
// per pixel, slow but right.
#include "framework/sdl/sdl_present.h"

#include <algorithm>
#include <cstring>

#include "framework/sdl/pixel_swap.h"

// The e2e tests and players run debug builds too; the present loops must stay vectorised there.
#if defined(__GNUC__) && !defined(__clang__)
#define BRANODOL_HOT_LOOP __attribute__((optimize("O3")))
#else
#define BRANODOL_HOT_LOOP
#endif

namespace {

enum class Layout { kSame, kSwapped, kOther };

// The masks are compared as values of the 32-bit pixel, so byte order in memory does not matter.
// Our red lies in the low byte: a red mask of 0x000000FF therefore means the same layout,
// 0x00FF0000 the swapped one. The alpha mask plays no part in the choice; the row loops get it
// separately.
Layout LayoutOf(const SDL_PixelFormat* f) {
  if (f->BytesPerPixel != 4) return Layout::kOther;
  if (f->Rmask == 0x000000FFu && f->Gmask == 0x0000FF00u && f->Bmask == 0x00FF0000u) {
    return Layout::kSame;
  }
  if (f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu) {
    return Layout::kSwapped;
  }
  return Layout::kOther;
}

// Writes n * scale target pixels from n source pixels. The __restrict pointers promise the
// compiler that the two rows do not overlap.
BRANODOL_HOT_LOOP void SameRow(const uint32_t* __restrict s, uint32_t* __restrict d, int n,
                               int scale, uint32_t alpha) {
  if (scale == 1) {
    // Without an alpha mask the top byte means nothing to the target, so the row can be copied as
    // it is. Otherwise that byte must be replaced, or the pixels would carry whatever alpha the
    // source holds.
    if (alpha == 0) {
      std::memcpy(d, s, static_cast<size_t>(n) * 4);
    } else {
      for (int i = 0; i < n; ++i) d[i] = (s[i] & 0x00FFFFFFu) | alpha;
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    const uint32_t v = (s[i] & 0x00FFFFFFu) | alpha;
    // At scale 3, source pixel 2 fills d[6] to d[8].
    for (int k = 0; k < scale; ++k) d[i * scale + k] = v;
  }
}

BRANODOL_HOT_LOOP void SwappedRow(const uint32_t* __restrict s, uint32_t* __restrict d, int n,
                                  int scale, uint32_t alpha) {
  if (scale == 1) {
    SwapRedBlue(s, d, n, alpha);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const uint32_t v = s[i];
    // Green stays in place while the outer bytes trade places: 0x00332211 becomes 0x00112233, then
    // the alpha bits are set.
    const uint32_t out = ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu) | alpha;
    for (int k = 0; k < scale; ++k) d[i * scale + k] = out;
  }
}

// Stores the low `bytes` bytes of a mapped pixel. The 2- and 4-byte cases use memcpy because p is
// a plain byte pointer, with no promise of alignment.
void PutPixel(uint8_t* p, int bytes, Uint32 value) {
  switch (bytes) {
    case 1:
      *p = static_cast<uint8_t>(value);
      break;
    case 2: {
      const auto v16 = static_cast<Uint16>(value);
      std::memcpy(p, &v16, 2);
      break;
    }
    case 3:
      // Three bytes have no integer type, so the machine's byte order is spelled out: 0x112233 is
      // stored as 33 22 11 on a little-endian machine and as 11 22 33 on a big-endian one.
      if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        p[0] = static_cast<uint8_t>(value), p[1] = static_cast<uint8_t>(value >> 8),
        p[2] = static_cast<uint8_t>(value >> 16);
      } else {
        p[0] = static_cast<uint8_t>(value >> 16), p[1] = static_cast<uint8_t>(value >> 8),
        p[2] = static_cast<uint8_t>(value);
      }
      break;
    default:
      std::memcpy(p, &value, 4);
      break;
  }
}

// Unlike the two fast rows, d counts in bytes here, since a pixel may take fewer than four. Each
// source pixel is mapped once and then stored scale times.
void OtherRow(const uint32_t* s, uint8_t* d, int n, int scale, const SDL_PixelFormat* f) {
  const int bytes = f->BytesPerPixel;
  for (int i = 0; i < n; ++i) {
    const Uint32 v =
        SDL_MapRGB(f, static_cast<Uint8>(GetRValue(s[i])), static_cast<Uint8>(GetGValue(s[i])),
                   static_cast<Uint8>(GetBValue(s[i])));
    for (int k = 0; k < scale; ++k) PutPixel(d + (i * scale + k) * bytes, bytes, v);
  }
}

// Clips the unscaled rectangle (x, y, w, h) to the whole blocks of the target.
bool ClipToTarget(const SDL_Surface* target, int scale, int& x, int& y, int& w, int& h, int& skipX,
                  int& skipY) {
  // The division drops a partial block at the right or bottom edge: a target 641 pixels wide at
  // scale 2 has 320 blocks, and its last column is left untouched.
  const int blocksX = target->w / scale;
  const int blocksY = target->h / scale;
  // What hangs over the left or top edge is cut from the size and reported as a skip. With x = -3
  // and w = 10 the result is skipX = 3, x = 0, w = 7.
  skipX = std::max(0, -x);
  skipY = std::max(0, -y);
  x += skipX, y += skipY, w -= skipX, h -= skipY;
  // A position beyond the far edge makes the size zero or negative here, which the return value
  // reports as nothing left to draw.
  w = std::min(w, blocksX - x);
  h = std::min(h, blocksY - y);
  return w > 0 && h > 0;
}

}  // namespace

SDL_Rect CopyToSurface(const CBitmap& source, const CRect& area, SDL_Surface* target, int x, int y,
                       int scale) {
  if (!target || scale < 1 || source.IsEmpty()) return {0, 0, 0, 0};
  CRect a = area;
  // Cutting the source on the left must move the target by the same amount, and x has to be
  // changed while a.left still holds the old value. With left = -5, x grows by 5 and the remaining
  // pixels keep their places.
  if (a.left < 0) x -= a.left, a.left = 0;
  if (a.top < 0) y -= a.top, a.top = 0;
  a.right = std::min(a.right, source.Width());
  a.bottom = std::min(a.bottom, source.Height());
  int w = a.Width();
  int h = a.Height();
  int skipX = 0, skipY = 0;
  if (w <= 0 || h <= 0 || !ClipToTarget(target, scale, x, y, w, h, skipX, skipY)) {
    return {0, 0, 0, 0};
  }
  // The blocks cut off at the target's edge are skipped in the source too; otherwise the picture
  // would shift instead of being clipped.
  a.left += skipX;
  a.top += skipY;

  // Some surfaces have a valid pixel pointer only while locked, so target->pixels is read below,
  // after the lock. The early returns above leave nothing to unlock.
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return {0, 0, 0, 0};
  const SDL_PixelFormat* format = target->format;
  const Layout layout = LayoutOf(format);
  // With the whole mask set, the copied pixels are opaque; the mask is 0 for a format without
  // alpha.
  const uint32_t alpha = format->Amask;
  const int bytes = format->BytesPerPixel;
  const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(scale * bytes);
  auto* pixels = static_cast<uint8_t*>(target->pixels);
  for (int r = 0; r < h; ++r) {
    const uint32_t* s = source.Bits() +
                        static_cast<size_t>(a.top + r) * static_cast<size_t>(source.Width()) +
                        static_cast<size_t>(a.left);
    // Rows are pitch bytes apart, which may be more than the width needs. x and y count blocks,
    // hence the scale in both offsets.
    uint8_t* d = pixels +
                 static_cast<size_t>((y + r) * scale) * static_cast<size_t>(target->pitch) +
                 static_cast<size_t>(x * scale * bytes);
    switch (layout) {
      case Layout::kSame:
        SameRow(s, reinterpret_cast<uint32_t*>(d), w, scale, alpha);
        break;
      case Layout::kSwapped:
        SwappedRow(s, reinterpret_cast<uint32_t*>(d), w, scale, alpha);
        break;
      case Layout::kOther:
        OtherRow(s, d, w, scale, format);
        break;
    }
    // Only the first row of a block is converted; the other scale - 1 rows are byte copies of it.
    // At scale 1 the loop does nothing.
    for (int k = 1; k < scale; ++k) {
      std::memcpy(d + static_cast<size_t>(k) * static_cast<size_t>(target->pitch), d, rowBytes);
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  return {x * scale, y * scale, w * scale, h * scale};
}

SDL_Rect FillSurface(SDL_Surface* target, const CRect& area, COLORREF color, int scale) {
  if (!target || scale < 1) return {0, 0, 0, 0};
  int x = area.left, y = area.top, w = area.Width(), h = area.Height();
  int skipX = 0, skipY = 0;
  // The skips are not used afterwards, because a single colour has no source position to move.
  if (w <= 0 || h <= 0 || !ClipToTarget(target, scale, x, y, w, h, skipX, skipY)) {
    return {0, 0, 0, 0};
  }
  SDL_Rect rect{x * scale, y * scale, w * scale, h * scale};
  SDL_FillRect(
      target, &rect,
      SDL_MapRGB(target->format, static_cast<Uint8>(GetRValue(color)),
                 static_cast<Uint8>(GetGValue(color)), static_cast<Uint8>(GetBValue(color))));
  return rect;
}
