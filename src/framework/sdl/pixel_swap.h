// Red and blue trade places: our 0x00BBGGRR pixels become the 0xAARRGGBB of X11's window
// surfaces (and back). The loop is chosen once, at run time, for the widest vector unit the
// processor has (AVX2, SSSE3, SSE2); every variant gives exactly the same pixels.
//
// It lives beside the SDL presenter because that is its only user; it touches no SDL and no
// window, and its tests (tests/sdl/present_path_test.cpp) run headless.
#pragma once

#include <cstdint>
#include <vector>

// d[i] = s[i] with bytes 0 and 2 exchanged, byte 3 replaced by that of `alpha`, for i < n.
// Source and target must not overlap.
void SwapRedBlue(const uint32_t* s, uint32_t* d, int n, uint32_t alpha);

// Every variant this processor can run, the one SwapRedBlue uses first: "avx2", "ssse3", "sse2",
// "plain" (for tests and benchmarks).
struct SwapVariant {
  const char* name;
  void (*run)(const uint32_t* s, uint32_t* d, int n, uint32_t alpha);
};
std::vector<SwapVariant> SwapRedBlueVariants();
