// The drawing overhead of each animation in a real window, with the real pauses the game asks
// for: a full shell flight (5 ms a step) from the left barrel onto the right tank, a laser shot
// of the right tank (15 ms a frame) that bounces off the pink bar into the tree, and an alien
// strike (20 ms a frame) onto the block of flats. Each animation is timed whole; the time of its
// pauses (as the host's sleep really takes them, measured bare in the same run) is taken off,
// and the rest divided by the animation's frames is its drawing overhead per frame, compared
// with its pause. Needs a display: run it under Xvfb (see bench/README.md).
#include <benchmark/benchmark.h>

#include <map>

#include "ratio_reporter.h"
#include "real_window.h"

namespace {

bench::RealGame* g_game = nullptr;
std::map<uint32_t, double> g_overshoot;  // pause in ms -> how much longer the host sleeps, s

// Each pause length the animations use, slept bare through the SDL host.
void BM_Sleep(benchmark::State& state) {
  const auto ms = static_cast<uint32_t>(state.range(0));
  double total = 0;
  for (auto _ : state) {
    const bench::Clock::time_point t0 = bench::Clock::now();
    g_game->Sdl().Sleep(ms);
    total += bench::Seconds(bench::Clock::now() - t0);
  }
  g_overshoot[ms] = total / static_cast<double>(state.iterations()) - ms / 1000.0;
  state.counters["overshoot_ms"] = g_overshoot[ms] * 1e3;
}

struct Animation {
  uint32_t pause;                  // the pause of one frame, ms
  void (*prepare)(CBRAMORIIDoc&);  // after a fresh match
  void (*run)(CBRAMORIIView&);
  bool (*landed)(const CBRAMORIIDoc&);  // the animation did what it is measured for
};

// Times the animation from a fresh match each iteration; reports the overhead per frame.
void RunAnimation(benchmark::State& state, const Animation& a) {
  CBRAMORIIView& view = g_game->View();
  bench::CountingHost& host = g_game->Host();
  double elapsed = 0, pauses = 0;
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    view.NewGame();
    a.prepare(g_game->Doc());
    host.ResetCounts();
    state.ResumeTiming();
    const bench::Clock::time_point t0 = bench::Clock::now();
    a.run(view);
    elapsed += bench::Seconds(bench::Clock::now() - t0);
    state.PauseTiming();
    if (!a.landed(g_game->Doc())) {
      state.SkipWithError("the animation did not end as planned");
      break;
    }
    for (const auto& [ms, count] : host.pauses) {
      if (!g_overshoot.count(ms)) {
        state.SkipWithError("a pause length without a measured overshoot");
        return;
      }
      pauses += static_cast<double>(count) * (ms / 1000.0 + g_overshoot[ms]);
    }
    frames += host.pauses[a.pause];
    state.ResumeTiming();
  }
  if (frames == 0) return;
  const double perFrame = (elapsed - pauses) / static_cast<double>(frames);
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["overhead_ms"] = perFrame * 1e3;
  state.counters["of_pause_pct"] = 100 * perFrame / (a.pause / 1000.0);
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

BENCHMARK(BM_Sleep)
    ->Arg(5)
    ->Arg(15)
    ->Arg(20)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK(BM_ShellFlight)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LaserShot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_AlienStrike)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RealGame game;
  if (!game.Boot()) return 1;
  g_game = &game;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\ndrawing overhead per frame against the frame's pause:\n");
  struct Row {
    const char* name;
    double pause_ms, target_pct;
  };
  for (const Row& r :
       {Row{"BM_ShellFlight", 5, 30}, Row{"BM_LaserShot", 15, 10}, Row{"BM_AlienStrike", 20, 8}}) {
    const double pct = reporter.Counter(r.name, "of_pause_pct");
    if (pct < 0) continue;
    std::printf(
        "  %-15s %4.0f frames, %.3f ms a frame = %4.1f %% of %2.0f ms (target under %2.0f %%: "
        "%s)\n",
        r.name, reporter.Counter(r.name, "frames"), reporter.Counter(r.name, "overhead_ms"), pct,
        r.pause_ms, r.target_pct, pct < r.target_pct ? "met" : "MISSED");
  }
  for (const auto& [ms, over] : g_overshoot) {
    std::printf("  the host's Sleep(%u) takes %.3f ms longer\n", ms, over * 1e3);
  }
  std::printf("peak memory of this process (VmHWM): %ld kB\n", bench::StatusKb("VmHWM"));
  benchmark::Shutdown();
  return 0;
}
