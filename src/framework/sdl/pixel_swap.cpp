/*
 * Exchanges bytes 0 and 2 of each 32-bit pixel through one of several interchangeable loops. The
 * vector loops take whole groups of pixels and leave the remainder to the plain loop, which also
 * serves processors without these vector units. SwapRedBlueVariants lists the usable loops fastest
 * first, and SwapRedBlue keeps the first of them from its first call on.
 */
#include "framework/sdl/pixel_swap.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BRANODOL_X86 1
#endif

namespace {

// The whole of `alpha` is ORed in, so its lower three bytes must be zero or they would mix into
// the colours. With alpha 0xFF000000, 0x00112233 becomes 0xFF332211.
inline uint32_t Swap(uint32_t v, uint32_t alpha) {
  return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu) | alpha;
}

void SwapPlain(const uint32_t* s, uint32_t* d, int n, uint32_t alpha) {
  for (int i = 0; i < n; ++i) d[i] = Swap(s[i], alpha);
}

#ifdef BRANODOL_X86

// The target attribute lets this one function use its instruction set whatever the build flags, so
// it may run only after the processor check.
__attribute__((target("sse2"))) void SwapSse2(const uint32_t* s, uint32_t* d, int n,
                                              uint32_t alpha) {
  const __m128i green = _mm_set1_epi32(0xFF00);
  const __m128i low = _mm_set1_epi32(0xFF);
  const __m128i a = _mm_set1_epi32(static_cast<int>(alpha));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i r = _mm_slli_epi32(_mm_and_si128(v, low), 16);
    // The shift also brings the source's top byte down to bits 8 to 15; the mask keeps it out of
    // green.
    const __m128i b = _mm_and_si128(_mm_srli_epi32(v, 16), low);
    const __m128i out = _mm_or_si128(_mm_or_si128(r, b), _mm_or_si128(_mm_and_si128(v, green), a));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
  SwapPlain(s + i, d + i, n - i, alpha);
}

// Byte order of each pixel after the shuffle: 2, 1, 0, then the high byte cleared (0x80).
__attribute__((target("ssse3"))) void SwapSsse3(const uint32_t* s, uint32_t* d, int n,
                                                uint32_t alpha) {
  const __m128i order =
      _mm_setr_epi8(2, 1, 0, -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12, -128);
  const __m128i a = _mm_set1_epi32(static_cast<int>(alpha));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(_mm_shuffle_epi8(v, order), a));
  }
  SwapPlain(s + i, d + i, n - i, alpha);
}

__attribute__((target("avx2"))) void SwapAvx2(const uint32_t* s, uint32_t* d, int n,
                                              uint32_t alpha) {
  // The AVX2 shuffle works within each 128-bit half, so the same 0 to 15 indices appear twice.
  const __m256i order =
      _mm256_setr_epi8(2, 1, 0, -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12, -128, 2, 1, 0,
                       -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12, -128);
  const __m256i a = _mm256_set1_epi32(static_cast<int>(alpha));
  int i = 0;
  // For n = 29 this loop does 16 pixels, the next one 8, and SwapPlain the last 5.
  for (; i + 16 <= n; i += 16) {
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                        _mm256_or_si256(_mm256_shuffle_epi8(v0, order), a));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 8),
                        _mm256_or_si256(_mm256_shuffle_epi8(v1, order), a));
  }
  for (; i + 8 <= n; i += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                        _mm256_or_si256(_mm256_shuffle_epi8(v, order), a));
  }
  SwapPlain(s + i, d + i, n - i, alpha);
}

#endif

}  // namespace

std::vector<SwapVariant> SwapRedBlueVariants() {
  std::vector<SwapVariant> variants;
#ifdef BRANODOL_X86
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) variants.push_back({"avx2", SwapAvx2});
  if (__builtin_cpu_supports("ssse3")) variants.push_back({"ssse3", SwapSsse3});
  if (__builtin_cpu_supports("sse2")) variants.push_back({"sse2", SwapSse2});
#endif
  // Added unconditionally, so the list is never empty and front() is always valid.
  variants.push_back({"plain", SwapPlain});
  return variants;
}

void SwapRedBlue(const uint32_t* s, uint32_t* d, int n, uint32_t alpha) {
  static const auto run = SwapRedBlueVariants().front().run;
  run(s, d, n, alpha);
}
