// The frame cycle in a real window: ComposeFrame, DrawPlayerLabels and PresentFrame of the real
// program on the real SdlHost, so every present reaches the X server, against its floor in the
// same run: one memcpy of the 1035 x 639 field plus one bare present of the unchanged window
// surface (SDL_UpdateWindowSurface). The parts of the cycle are measured too, to show where the
// time goes. Needs a display: run it under Xvfb (see bench/README.md).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "framework/sdl/sdl_present.h"
#include "ratio_reporter.h"
#include "real_window.h"

namespace {

constexpr size_t kFieldPixels = 1035 * 639;

bench::RealGame* g_game = nullptr;
SDL_Window* g_window = nullptr;

void BM_FrameCycle(benchmark::State& state) {
  CBRAMORIIView& view = g_game->View();
  for (auto _ : state) {
    view.ComposeFrame();
    view.DrawPlayerLabels();
    view.PresentFrame();
  }
}

void BM_Floor(benchmark::State& state) {
  std::vector<uint32_t> from(kFieldPixels, 0xC0DCC0), to(kFieldPixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFieldPixels * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    SDL_UpdateWindowSurface(g_window);
  }
}

// The parts.
void BM_ComposeFrame(benchmark::State& state) {
  CBRAMORIIView& view = g_game->View();
  for (auto _ : state) {
    view.ComposeFrame();
    benchmark::ClobberMemory();
  }
}

void BM_DrawPlayerLabels(benchmark::State& state) {
  CBRAMORIIView& view = g_game->View();
  for (auto _ : state) {
    view.DrawPlayerLabels();
    benchmark::ClobberMemory();
  }
}

void BM_PresentFrame(benchmark::State& state) {
  CBRAMORIIView& view = g_game->View();
  for (auto _ : state) view.PresentFrame();
}

// PresentFrame's two halves: the block copy into the window's surface, and the host's present
// of that surface (its copy into the SDL window surface and the upload to the X server).
void BM_BlockCopy(benchmark::State& state) {
  CBRAMORIIDoc& doc = g_game->Doc();
  CBitmap window;
  window.CreateBitmap(1010, 639, 0);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&window);
  for (auto _ : state) {
    dc.BitBlt(0, 0, doc.m_bmBack.bmWidth, doc.m_bmBack.bmHeight, &doc.m_dcBack, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
}

void BM_HostPresent(benchmark::State& state) {
  const CBitmap& back = g_game->Doc().m_bmpBack;
  for (auto _ : state) g_game->Sdl().PresentView(back, CRect{0, 0, 1010, 639});
}

// The host's present without the upload: its copy of the view into the window surface (X11's
// surface is XRGB, so red and blue change places on the way).
void BM_SurfaceCopy(benchmark::State& state) {
  const CBitmap& back = g_game->Doc().m_bmpBack;
  SDL_Surface* surface = SDL_GetWindowSurface(g_window);
  for (auto _ : state) {
    CopyToSurface(back, CRect{0, 0, 1010, 639}, surface, 0, 0, 1);
    benchmark::ClobberMemory();
  }
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint32_t> from(kFieldPixels, 0xC0DCC0), to(kFieldPixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFieldPixels * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void BM_BareUpdate(benchmark::State& state) {
  for (auto _ : state) SDL_UpdateWindowSurface(g_window);
}

// The same cycle as an animation runs it: after a 5 ms pause (a shell step's). The pause is
// not timed; what it costs the cycle is caches and clocks gone cold meanwhile.
void BM_FrameCycleAfterPause(benchmark::State& state) {
  CBRAMORIIView& view = g_game->View();
  for (auto _ : state) {
    state.PauseTiming();
    g_game->Sdl().Sleep(5);
    state.ResumeTiming();
    view.ComposeFrame();
    view.DrawPlayerLabels();
    view.PresentFrame();
  }
}

void BM_FloorAfterPause(benchmark::State& state) {
  std::vector<uint32_t> from(kFieldPixels, 0xC0DCC0), to(kFieldPixels);
  for (auto _ : state) {
    state.PauseTiming();
    g_game->Sdl().Sleep(5);
    state.ResumeTiming();
    std::memcpy(to.data(), from.data(), kFieldPixels * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    SDL_UpdateWindowSurface(g_window);
  }
}

BENCHMARK(BM_FrameCycle)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FrameCycleAfterPause)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FloorAfterPause)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DrawPlayerLabels)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BlockCopy)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HostPresent)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SurfaceCopy)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RealGame game;
  if (!game.Boot()) return 1;
  g_game = &game;
  g_window = game.Window();
  if (!g_window) {
    std::fprintf(stderr, "bench: the game's window was not found\n");
    return 1;
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.PrintRatio("BM_FrameCycle", "BM_Floor", 1.5);
  std::printf("after a 5 ms pause, as in an animation (for comparison, no target):\n");
  reporter.PrintShare("BM_FrameCycleAfterPause", "BM_FrameCycle");
  reporter.PrintShare("BM_FloorAfterPause", "BM_Floor");
  std::printf("\nwhere the cycle's time goes (each part alone, per cycle):\n");
  for (const char* part : {"BM_ComposeFrame", "BM_DrawPlayerLabels", "BM_PresentFrame",
                           "BM_BlockCopy", "BM_HostPresent", "BM_SurfaceCopy"}) {
    reporter.PrintShare(part, "BM_FrameCycle");
  }
  for (const char* part : {"BM_Memcpy", "BM_BareUpdate"}) reporter.PrintShare(part, "BM_Floor");
  benchmark::Shutdown();
  return 0;
}
