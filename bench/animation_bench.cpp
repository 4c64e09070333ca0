// Each animation in a real window, with the real pauses the game asks for: a full shell flight
// (5 ms a step) from the left barrel onto the right tank, a laser shot of the right tank (15 ms a
// frame) that bounces off the pink bar into the tree, and an alien strike (20 ms a frame) onto the
// block of flats. Each animation is timed whole and so is every pause it takes; what is not
// pause is its drawing work. The figure is the whole animation against what it was designed to
// take: the sum of the pauses it asked for plus that drawing work, so every pause that ends late
// shows. Beside it the drawing work per frame, against its floor in the same run (as many bare
// pauses of the same length, each followed by a bare present of an area as large as the frame
// through the game's own upload path, bench::BareUpload), and the process's wake-ups (voluntary
// context switches, all threads) per frame step. Needs a display: run it under Xvfb (see
// bench/README.md).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "ratio_reporter.h"
#include "real_window.h"

namespace {

bench::RealGame* g_game = nullptr;
SDL_Window* g_window = nullptr;
bench::BareUpload* g_upload = nullptr;

struct Animation {
  uint32_t pause;                  // the pause of one frame, ms
  void (*prepare)(CBRAMORIIDoc&);  // after a fresh match
  void (*run)(CBRAMORIIView&);
  bool (*landed)(const CBRAMORIIDoc&);  // the animation did what it is measured for
};

// The floor of `frames` frames: a bare pause and a bare present of the frame's area each.
// Returns the seconds beyond the pauses' own.
double FloorOverhead(uint32_t pause, long frames) {
  bench::CountingHost& host = g_game->Host();
  host.ResetCounts();
  const SDL_Rect frame{0, 0, 1010, 639};
  const bench::Clock::time_point t0 = bench::Clock::now();
  for (long i = 0; i < frames; ++i) {
    host.Sleep(pause);
    g_upload->Area(frame);
  }
  return bench::Seconds(bench::Clock::now() - t0) - host.slept;
}

// The process's context switches so far: voluntary (a thread waited and was woken) and not.
struct Switches {
  long voluntary = 0;
  long involuntary = 0;
};

Switches SwitchesNow() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return {usage.ru_nvcsw, usage.ru_nivcsw};
}

// Times the animation from a fresh match each iteration, then its floor; reports the whole
// animation against its design, its drawing work and floor per frame, and its wake-ups.
void RunAnimation(benchmark::State& state, const Animation& a) {
  CBRAMORIIView& view = g_game->View();
  bench::CountingHost& host = g_game->Host();
  double whole = 0, designed = 0, overhead = 0, floor = 0;
  long frames = 0, steps = 0, woken = 0, preempted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    view.NewGame();
    a.prepare(g_game->Doc());
    host.ResetCounts();
    const Switches before = SwitchesNow();
    state.ResumeTiming();
    const bench::Clock::time_point t0 = bench::Clock::now();
    a.run(view);
    const double elapsed = bench::Seconds(bench::Clock::now() - t0);
    state.PauseTiming();
    const Switches after = SwitchesNow();
    if (!a.landed(g_game->Doc())) {
      state.SkipWithError("the animation did not end as planned");
      break;
    }
    whole += elapsed;
    overhead += elapsed - host.slept;
    for (const auto& [ms, count] : host.pauses) {
      designed += ms / 1000.0 * static_cast<double>(count);
      steps += count;
    }
    woken += after.voluntary - before.voluntary;
    preempted += after.involuntary - before.involuntary;
    const long n = host.pauses[a.pause];
    frames += n;
    floor += FloorOverhead(a.pause, n);
    state.ResumeTiming();
  }
  if (frames == 0 || steps == 0) return;
  const double perFrame = overhead / static_cast<double>(frames);
  const double floorPerFrame = floor / static_cast<double>(frames);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["frames"] = static_cast<double>(frames) / iterations;
  state.counters["whole_ms"] = whole / iterations * 1e3;
  state.counters["designed_ms"] = designed / iterations * 1e3;
  state.counters["work_ms"] = overhead / iterations * 1e3;
  state.counters["late_pct"] = 100 * (whole / (designed + overhead) - 1);
  state.counters["wakeups_a_step"] = static_cast<double>(woken) / static_cast<double>(steps);
  state.counters["beyond_steps"] =
      static_cast<double>(woken - steps) / static_cast<double>(state.iterations());
  state.counters["preempted_a_step"] = static_cast<double>(preempted) / static_cast<double>(steps);
  state.counters["overhead_ms"] = perFrame * 1e3;
  state.counters["of_pause_pct"] = 100 * perFrame / (a.pause / 1000.0);
  state.counters["floor_ms"] = floorPerFrame * 1e3;
  state.counters["floor_pct"] = 100 * floorPerFrame / (a.pause / 1000.0);
}

const Animation kShell{
    5,
    [](CBRAMORIIDoc& d) {
      d.m_tankLeft.SetBarrelY(47);  // barrel (17, 47) and power 22: onto the right hull
      d.m_tankLeft.SetBarrelX(17);
      d.m_nCharge = 112;
    },
    [](CBRAMORIIView& v) { v.OnKeyUp(VK_SPACE, 1, 0); },
    [](const CBRAMORIIDoc& d) { return d.m_tankRight.m_nHealth == 71; }};

const Animation kLaser{15, [](CBRAMORIIDoc& d) { d.m_nTurn = 0; },
                       [](CBRAMORIIView& v) { v.OnChar('u', 1, 0); },
                       [](const CBRAMORIIDoc& d) { return d.m_tankRight.m_nFuel == 60; }};

const Animation kStrike{
    20,
    [](CBRAMORIIDoc& d) {
      d.m_bAlienMode = true;  // aiming at the crosshair's home, the block of flats
      d.m_tankLeft.m_bAlienHelp = true;
    },
    [](CBRAMORIIView& v) { v.OnChar('i', 1, 0); },
    [](const CBRAMORIIDoc& d) { return !d.m_bAlienMode && !d.m_tankLeft.m_bAlienHelp; }};

void BM_ShellFlight(benchmark::State& state) {
  RunAnimation(state, kShell);
}
void BM_LaserShot(benchmark::State& state) {
  RunAnimation(state, kLaser);
}
void BM_AlienStrike(benchmark::State& state) {
  RunAnimation(state, kStrike);
}

BENCHMARK(BM_ShellFlight)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ComputeStatistics("min", bench::Least);
BENCHMARK(BM_LaserShot)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ComputeStatistics("min", bench::Least);
BENCHMARK(BM_AlienStrike)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ComputeStatistics("min", bench::Least);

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
  std::printf("\nthe floor uploads through %s\n", upload.Path());
  struct Row {
    const char* name;
    double pause_ms, target_pct;
  };
  const Row rows[] = {Row{"BM_ShellFlight/", 5, 15}, Row{"BM_LaserShot/", 15, 5},
                      Row{"BM_AlienStrike/", 20, 5}};
  std::printf(
      "the whole animation against its pauses plus its drawing work (min / median of 3), and "
      "wake-ups of the process (median):\n");
  for (const Row& r : rows) {
    const bench::Spread late = reporter.CounterSpread(r.name, "late_pct");
    if (late.count == 0) continue;
    const auto median = [&](const char* counter) {
      return reporter.CounterSpread(r.name, counter).median;
    };
    std::printf(
        "  %-16s %7.1f ms for %7.1f ms of pauses + %5.1f ms of work: %+5.2f / %+5.2f %% (target "
        "within 1 %%: %s); wake-ups %.2f a step, %.1f more an animation, preempted %.2f a step\n",
        r.name, median("whole_ms"), median("designed_ms"), median("work_ms"), late.min, late.median,
        late.median <= 1 && late.median >= -1 ? "met" : "MISSED", median("wakeups_a_step"),
        median("beyond_steps"), median("preempted_a_step"));
  }
  std::printf("  (target: one wake-up a frame step, plus the presents' waits for the X server)\n");
  std::printf("drawing work per frame against the frame's pause (min / median of 3):\n");
  for (const Row& r : rows) {
    const bench::Spread pct = reporter.CounterSpread(r.name, "of_pause_pct");
    if (pct.count == 0) continue;
    const bench::Spread ms = reporter.CounterSpread(r.name, "overhead_ms");
    const bench::Spread floor = reporter.CounterSpread(r.name, "floor_pct");
    std::printf(
        "  %-16s %4.0f frames, %.3f / %.3f ms a frame = %4.1f / %4.1f %% of %2.0f ms (floor %4.1f "
        "/ %4.1f %%; target under %2.0f %%: %s)\n",
        r.name, reporter.CounterSpread(r.name, "frames").median, ms.min, ms.median, pct.min,
        pct.median, r.pause_ms, floor.min, floor.median, r.target_pct,
        pct.median < r.target_pct ? "met" : "MISSED");
  }
  std::printf("peak memory of this process (VmHWM): %ld kB\n", bench::StatusKb("VmHWM"));
  benchmark::Shutdown();
  return 0;
}
