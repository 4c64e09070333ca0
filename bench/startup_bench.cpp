// Start-up and memory. In process: from nothing to the title's first present and to the first
// frame of a match in a real window (SDL and its window, fonts, the title picture, the menu and
// names answered at once, every picture loaded, the first frame presented), torn down after each
// run. Then the real program, twice, on a recorded whole match (eight hits of the left tank, the
// statistics screen, the space bar): in the window at the game's own pace, and headless; for
// each its wall time and peak memory (the kernel's maximum resident set). Needs a display.
// `startup_bench --match-log FILE` writes that match's log and does nothing else.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "real_window.h"

namespace {

void BM_StartupToFirstFrame(benchmark::State& state) {
  double title = 0, frame = 0;
  for (auto _ : state) {
    const bench::Clock::time_point t0 = bench::Clock::now();
    {
      bench::RealGame game;
      if (!game.Boot()) {
        state.SkipWithError("the game did not start");
        return;
      }
      frame += bench::Seconds(bench::Clock::now() - t0);
      title += bench::Seconds(game.Host().firstPresent - t0);
      state.PauseTiming();  // tearing down is not start-up
    }
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["title_ms"] = title / n * 1e3;
  state.counters["first_frame_ms"] = frame / n * 1e3;
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The whole match as the event log of a session: the left player aims (barrel 17, 47) and
// shells the right tank with charge 112 eight times, the right player taps the space bar in
// between, and the space bar ends the program on the statistics screen.
std::string MatchLog() {
  std::string log =
      "branodol-events 1\npaint\ndialog 224 1012\n"
      "dialog 208 1 1006=\"Ваня\" 1008=\"Petr\"\n";
  for (int i = 0; i < 7; ++i) log += "key-down 87\nchar 119\nkey-up 87\n";
  for (int round = 0; round < 8; ++round) {
    for (int i = 0; i < 112; ++i) log += "key-down 32\n";
    log += "key-up 32\n";
    if (round < 7) log += "key-down 32\nchar 32\nkey-up 32\n";
  }
  return log + "key-down 32\nchar 32\n";
}

struct ChildRun {
  int status = -1;
  double seconds = 0;
  long maxRssKb = 0;
};

ChildRun RunProgram(const std::string& binary, const std::vector<std::string>& args) {
  ChildRun run;
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const bench::Clock::time_point t0 = bench::Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = bench::Seconds(bench::Clock::now() - t0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.maxRssKb = usage.ru_maxrss;
  return run;
}

// The program beside this benchmark in the build tree (build/bench/.. /branodol).
std::string ProgramPath() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::string path(self, static_cast<size_t>(n));
  path = path.substr(0, path.rfind('/'));
  return path.substr(0, path.rfind('/')) + "/branodol";
}

}  // namespace

int main(int argc, char** argv) {
  // "--match-log FILE" only writes the whole match's log, e.g. for a leak check of its replay.
  if (argc == 3 && std::string(argv[1]) == "--match-log") {
    std::ofstream out(argv[2]);
    out << MatchLog();
    return out ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\nstart-up: the title's first present after %.1f ms, the first frame of a match "
      "after %.1f ms\n",
      reporter.Counter("BM_StartupToFirstFrame", "title_ms"),
      reporter.Counter("BM_StartupToFirstFrame", "first_frame_ms"));
  std::printf("peak memory of this process (VmHWM): %ld kB\n", bench::StatusKb("VmHWM"));

  const std::string program = ProgramPath();
  const std::string logPath = "/tmp/branodol-bench-match-" + std::to_string(getpid()) + ".log";
  std::ofstream(logPath) << MatchLog();
  struct Mode {
    const char* name;
    std::vector<std::string> args;
  };
  for (const Mode& m : {Mode{"in the window", {"--nosound", "--replay", logPath}},
                        Mode{"headless", {"--replay", logPath, "--headless"}}}) {
    const ChildRun run = RunProgram(program, m.args);
    std::printf("whole match %-13s: exit %d after %.1f s, peak memory (max RSS) %ld kB\n", m.name,
                run.status, run.seconds, run.maxRssKb);
  }
  unlink(logPath.c_str());
  benchmark::Shutdown();
  return 0;
}
