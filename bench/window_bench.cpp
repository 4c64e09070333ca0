// The frame cycle in a real window: ComposeFrame, DrawPlayerLabels, a moving shell and
// PresentFrame of the real program on the real SdlHost, so every present reaches the X server,
// against two yardsticks. Its floor is the least its present can cost: a bare upload of the very
// rectangles the cycle's present uploaded, through the game's own upload path
// (bench::BareUpload), sent without waiting as the present sends them. The whole frame is what a
// present of everything costs: one memcpy of the 1035 x 639 field plus one upload of the whole
// window that first waits for the server to be done with the last. The three alternate within
// every iteration of one benchmark, so the machine's load meets them alike. The parts of the
// cycle are measured too, to show where the time goes. Needs a display: run it under Xvfb (see
// bench/README.md).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "framework/sdl/pixel_swap.h"
#include "framework/sdl/sdl_present.h"
#include "ratio_reporter.h"
#include "real_window.h"

namespace {

constexpr size_t kFieldPixels = 1035 * 639;

bench::RealGame* g_game = nullptr;
SDL_Window* g_window = nullptr;
bench::BareUpload* g_upload = nullptr;

// Where the shell is at a step: 5 pixels further each step along a flat arc over the field.
CPoint ShellAt(long step) {
  const int x = 60 + static_cast<int>(step * 5 % 900);
  return {x, 250 + (x - 510) * (x - 510) / 1500};
}

// One step of the cycle as a shell flight runs it, so every present shows a changed frame.
void CycleStep(CBRAMORIIView& view, long step) {
  const CPoint shell = ShellAt(step);
  view.ComposeFrame();
  view.DrawPlayerLabels();
  view.DrawShell(shell.x, shell.y);
  view.PresentFrame();
}

// What a present of everything costs: one memcpy of the field and one upload of the whole
// window, waiting for the server first.
struct WholeFrame {
  std::vector<uint32_t> from = std::vector<uint32_t>(kFieldPixels, 0xC0DCC0);
  std::vector<uint32_t> to = std::vector<uint32_t>(kFieldPixels);
  void Step() {
    std::memcpy(to.data(), from.data(), kFieldPixels * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    g_upload->Whole();
  }
};

// The rectangles the game's last upload sent.
std::vector<SDL_Rect> LastUpload() {
  std::vector<SDL_Rect> out;
  for (const CRect& r : g_game->Sdl().LastUpload()) {
    out.push_back({r.left, r.top, r.Width(), r.Height()});
  }
  return out;
}

// The cycle, its floor and the whole frame one after the other in every iteration, each timed on
// its own; the ratios of their sums are the figures. With a pause of range(0) ms before each,
// untimed, as an animation takes it (caches and the X server go cold meanwhile).
void BM_CycleAndFloor(benchmark::State& state) {
  CBRAMORIIView& view = g_game->View();
  const auto pause = static_cast<uint32_t>(state.range(0));
  WholeFrame whole;
  double cycle = 0, floor = 0, wholeFrame = 0, boxes = 0, pixels = 0;
  long step = 0;
  for (auto _ : state) {
    if (pause) g_game->Sdl().Sleep(pause);
    bench::Clock::time_point t0 = bench::Clock::now();
    CycleStep(view, step++);
    cycle += bench::Seconds(bench::Clock::now() - t0);
    const std::vector<SDL_Rect> sent = LastUpload();
    for (const SDL_Rect& r : sent) pixels += static_cast<double>(r.w) * r.h;
    boxes += static_cast<double>(sent.size());
    if (pause) g_game->Sdl().Sleep(pause);
    g_upload->Ready();
    t0 = bench::Clock::now();
    g_upload->Send(sent);
    floor += bench::Seconds(bench::Clock::now() - t0);
    if (pause) g_game->Sdl().Sleep(pause);
    t0 = bench::Clock::now();
    whole.Step();
    wholeFrame += bench::Seconds(bench::Clock::now() - t0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["cycle_ms"] = cycle / n * 1e3;
  state.counters["floor_ms"] = floor / n * 1e3;
  state.counters["whole_frame_ms"] = wholeFrame / n * 1e3;
  state.counters["boxes"] = boxes / n;
  state.counters["box_pixels"] = pixels / n;
  state.counters["of_floor"] = cycle / floor;
  state.counters["of_whole_frame"] = cycle / wholeFrame;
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

// The present alone of a frame changed as a shell step changes it (composed untimed).
void BM_PresentFrame(benchmark::State& state) {
  CBRAMORIIView& view = g_game->View();
  long step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const CPoint shell = ShellAt(step++);
    view.ComposeFrame();
    view.DrawPlayerLabels();
    view.DrawShell(shell.x, shell.y);
    state.ResumeTiming();
    view.PresentFrame();
  }
}

// The worst present: a frame changed everywhere (every pixel's low bit flipped), which the host
// cannot narrow down: the whole view compared, copied, converted and uploaded.
void BM_PresentWholeChange(benchmark::State& state) {
  CBitmap& back = g_game->Doc().m_bmpBack;
  for (auto _ : state) {
    state.PauseTiming();
    back.Settle();
    COLORREF* bits = back.Bits();
    for (size_t i = 0; i < kFieldPixels; ++i) bits[i] ^= 1;
    state.ResumeTiming();
    g_game->Sdl().PresentView(back, CRect{0, 0, 1010, 639});
  }
}

// The whole view converted into the window surface, without the upload (X11's surface is XRGB,
// so red and blue change places on the way).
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
  for (auto _ : state) g_upload->Whole();
}

BENCHMARK(BM_CycleAndFloor)
    ->Arg(0)
    ->Arg(5)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ComputeStatistics("min", bench::Least);
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DrawPlayerLabels)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PresentWholeChange)->Unit(benchmark::kMicrosecond)->UseRealTime();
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
  bench::BareUpload upload(g_window);
  g_upload = &upload;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nred and blue are swapped with %s; the yardsticks upload through %s\n",
              SwapRedBlueVariants().front().name, upload.Path());
  for (const char* name : {"BM_CycleAndFloor/0", "BM_CycleAndFloor/5"}) {
    const bench::Spread ofWhole = reporter.CounterSpread(name, "of_whole_frame");
    if (ofWhole.count == 0) continue;
    const bench::Spread ofFloor = reporter.CounterSpread(name, "of_floor");
    const auto median = [&](const char* counter) {
      return reporter.CounterSpread(name, counter).median;
    };
    std::printf(
        "%s (medians of %d): cycle %.3f ms; its floor, the same %.1f rectangles (%.0f pixels) "
        "uploaded bare, %.3f ms; the whole frame %.3f ms\n"
        "  frame cycle / floor = %.2fx min, %.2fx median\n"
        "  frame cycle / whole frame = %.2fx min, %.2fx median (target at most 1.00x: %s)\n",
        name, ofWhole.count, median("cycle_ms"), median("boxes"), median("box_pixels"),
        median("floor_ms"), median("whole_frame_ms"), ofFloor.min, ofFloor.median, ofWhole.min,
        ofWhole.median, ofWhole.median <= 1.0 ? "met" : "MISSED");
  }
  std::printf("\nthe parts, each alone (median):\n");
  for (const char* part :
       {"BM_ComposeFrame", "BM_DrawPlayerLabels", "BM_PresentFrame", "BM_PresentWholeChange",
        "BM_SurfaceCopy", "BM_Memcpy", "BM_BareUpdate"}) {
    const double s = reporter.Seconds(part);
    if (s >= 0) std::printf("  %-22s %.3f ms\n", part, s * 1e3);
  }
  benchmark::Shutdown();
  return 0;
}
