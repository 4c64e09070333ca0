/*
 * Brings the shown pixels up to date with a frame and reports where they changed. A row copier,
 * picked once for the processor, compares and copies chunk by chunk and returns one span per row.
 * CopyDifferences gathers the spans of up to 16 rows into a box and merges it with the box above
 * when they touch. JoinOverlapping works on rectangles alone and reads no pixels.
 */
#include "render/raster/present_diff.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BRANODOL_X86 1
#endif

namespace {

// The vector loops rely on this size: 16 pixels are 64 bytes, two AVX2 or four SSE2 registers.
// Change it and they must change too.
constexpr int kChunk = 16;
constexpr int kBandRows = 16;

struct Span {
  int begin = 0, end = 0;  // pixels of the row copied, as [begin, end); empty when equal
};

// One row: each chunk that differs is copied whole. Returns the pixels copied.
Span CopyRowPlain(const uint32_t* frame, uint32_t* shown, int n) {
  // Starts inverted, so that the first changed chunk sets both ends and an unchanged row stays
  // empty.
  Span span{n, 0};
  for (int i = 0; i < n; i += kChunk) {
    // The last chunk may be short: with n = 40 the chunks are 16, 16 and 8 pixels.
    const size_t bytes = static_cast<size_t>(std::min(kChunk, n - i)) * 4;
    if (std::memcmp(frame + i, shown + i, bytes) == 0) continue;
    std::memcpy(shown + i, frame + i, bytes);
    span.begin = std::min(span.begin, i);
    // Chunks go left to right, so the latest end is the largest. Equal chunks between two changed
    // ones fall inside the span though they are not copied.
    span.end = i + static_cast<int>(bytes / 4);
  }
  return span;
}

#ifdef BRANODOL_X86

// The pixels from `i` on, fewer than a whole chunk, copied the plain way into `span`.
Span WithPlainTail(Span span, const uint32_t* frame, uint32_t* shown, int i, int n) {
  if (i >= n) return span;
  const Span tail = CopyRowPlain(frame + i, shown + i, n - i);
  if (tail.begin < tail.end) {
    // The tail counts from `i`: with i = 32, its [0, 8) becomes [32, 40) of the row.
    span.begin = std::min(span.begin, i + tail.begin);
    span.end = i + tail.end;
  }
  return span;
}

// Compiled for AVX2 whatever the build's flags, so it may run only after Choose has found support.
__attribute__((target("avx2"))) Span CopyRowAvx2(const uint32_t* frame, uint32_t* shown, int n) {
  Span span{n, 0};
  int i = 0;
  for (; i + kChunk <= n; i += kChunk) {
    const auto* f = reinterpret_cast<const __m256i*>(frame + i);
    auto* s = reinterpret_cast<__m256i*>(shown + i);
    // Unaligned loads, since a row may start at any pixel of the area.
    const __m256i f0 = _mm256_loadu_si256(f), f1 = _mm256_loadu_si256(f + 1);
    // XOR leaves zero where pixels agree, so x is all zero only when the whole chunk does.
    const __m256i x = _mm256_or_si256(_mm256_xor_si256(f0, _mm256_loadu_si256(s)),
                                      _mm256_xor_si256(f1, _mm256_loadu_si256(s + 1)));
    if (_mm256_testz_si256(x, x)) continue;
    _mm256_storeu_si256(s, f0);
    _mm256_storeu_si256(s + 1, f1);
    span.begin = std::min(span.begin, i);
    span.end = i + kChunk;
  }
  return WithPlainTail(span, frame, shown, i, n);
}

__attribute__((target("sse2"))) Span CopyRowSse2(const uint32_t* frame, uint32_t* shown, int n) {
  Span span{n, 0};
  int i = 0;
  for (; i + kChunk <= n; i += kChunk) {
    const auto* f = reinterpret_cast<const __m128i*>(frame + i);
    auto* s = reinterpret_cast<__m128i*>(shown + i);
    __m128i v[4];
    __m128i same = _mm_set1_epi32(-1);
    for (int k = 0; k < 4; ++k) {
      v[k] = _mm_loadu_si128(f + k);
      same = _mm_and_si128(same, _mm_cmpeq_epi32(v[k], _mm_loadu_si128(s + k)));
    }
    // One mask bit per byte: all 16 set means that no pixel in the four registers differed.
    if (_mm_movemask_epi8(same) == 0xFFFF) continue;
    for (int k = 0; k < 4; ++k) _mm_storeu_si128(s + k, v[k]);
    span.begin = std::min(span.begin, i);
    span.end = i + kChunk;
  }
  return WithPlainTail(span, frame, shown, i, n);
}

#endif

using RowCopy = Span (*)(const uint32_t*, uint32_t*, int);

RowCopy Choose() {
#ifdef BRANODOL_X86
  __builtin_cpu_init();
  // The wider set is tested first, as processors with AVX2 have SSE2 as well.
  if (__builtin_cpu_supports("avx2")) return CopyRowAvx2;
  if (__builtin_cpu_supports("sse2")) return CopyRowSse2;
#endif
  return CopyRowPlain;
}

// Compares columns only; the caller has matched the rows. Edges that merely touch, as [0, 16) and
// [16, 32), do not overlap.
bool Overlap(const CRect& a, const CRect& b) {
  return a.left < b.right && b.left < a.right;
}

}  // namespace

void CopyDifferences(raster::ConstSurface frame, raster::Surface shown, const CRect& area,
                     std::vector<CRect>& boxes) {
  static const RowCopy copyRow = Choose();
  const int n = area.Width();
  if (n <= 0 || area.Height() <= 0) return;
  // Boxes already in the list from earlier calls are left alone.
  const size_t firstBox = boxes.size();
  for (int top = area.top; top < area.bottom; top += kBandRows) {
    const int bottom = std::min(area.bottom, top + kBandRows);
    // Left and right start swapped, which also marks a band with no changed row yet.
    CRect band{area.right, 0, area.left, 0};
    for (int y = top; y < bottom; ++y) {
      const Span span = copyRow(frame.bits + static_cast<size_t>(y) * frame.width + area.left,
                                shown.bits + static_cast<size_t>(y) * shown.width + area.left, n);
      if (span.begin >= span.end) continue;
      if (band.left > band.right) band.top = y;  // the band's first changed row
      band.left = std::min(band.left, area.left + span.begin);
      band.right = std::max(band.right, area.left + span.end);
      // The box hugs the changed rows: changes in rows 10 to 15 and 16 to 20 of an area starting
      // at row 0 can join, but if the first end at row 14 they stay apart.
      band.bottom = y + 1;
    }
    if (band.IsEmpty()) continue;
    // A shape crossing bands makes boxes one under the other: they join.
    if (boxes.size() > firstBox && boxes.back().bottom == band.top && Overlap(boxes.back(), band)) {
      boxes.back() = boxes.back().Union(band);
    } else {
      boxes.push_back(band);
    }
  }
}

void JoinOverlapping(std::vector<CRect>& rects) {
  for (size_t i = 0; i < rects.size();) {
    bool joined = false;
    for (size_t j = i + 1; j < rects.size(); ++j) {
      const CRect& a = rects[i];
      const CRect& b = rects[j];
      // Taken by value before the list changes, because `a` and `b` refer into it.
      const CRect both = a.Union(b);
      const CRect common = a.Intersect(b);
      const bool inside = common.Area() == std::min(a.Area(), b.Area());
      // Two 10 x 10 squares shifted by (4, 4) have a 14 x 14 box, 196 against 200, and join;
      // shifted by (5, 5) it is 225, and they stay two.
      if (!inside && (common.IsEmpty() || both.Area() > a.Area() + b.Area())) continue;
      rects[i] = both;
      rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
      joined = true;
      break;
    }
    // After a join `i` stays put, so the grown rectangle is tried again on all those after it.
    if (!joined) ++i;
  }
}
