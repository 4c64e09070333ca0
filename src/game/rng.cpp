#include "game/rng.h"

#include <cstdint>

namespace {
uint32_t g_next = 1;  // 32 bits on every platform, so the sparks never depend on `long`
}

void GameSrand(unsigned seed) {
  g_next = seed;
}

int GameRand() {
  g_next = g_next * 1103515245u + 12345u;
  return static_cast<int>((g_next / 65536u) % 32768u);
}
