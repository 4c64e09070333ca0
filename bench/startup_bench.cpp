// Start-up and memory. Each start is a fresh process (this program again, with --boot), timed
// from just before it is started: to the title's first present, to the menu's first present (the
// menu is shown and answered once it is on the screen), and to the first frame of the match after
// the names dialog's OK, with the names dialog answered at once and up for a second as players
// typing their names keep it. Each start is pinned to 1, 2 or all of the processors this
// benchmark may use (the first of them; pick them with taskset). Then the real program on
// recorded matches: the cannon duel of tests/replays in the window, against the pauses its
// headless replay reports, and a whole match in the window and headless for peak memory (the
// kernel's maximum resident set). Needs a display.
// `startup_bench --match-log FILE` writes that match's log and does nothing else;
// `startup_bench --startup-only [benchmark flags]` times only the starts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "program_path.h"
#include "ratio_reporter.h"
#include "real_window.h"

namespace {

long long Nanoseconds(bench::Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The child: boots the game and prints how long after `startNs` (on the same monotonic clock)
// the title, the menu and the first frame appeared, and the first frame after the names dialog's
// OK.
int BootChild(long long startNs, int holdNamesMs) {
  const auto since = [startNs](bench::Clock::time_point t) {
    return (Nanoseconds(t) - startNs) / 1e6;
  };
  bench::RealGame game(holdNamesMs, true);
  if (!game.Boot()) return 1;
  const bench::CountingHost& host = game.Host();
  std::printf("%.3f %.3f %.3f %.3f\n", since(host.firstPresent), since(host.menuShown),
              since(host.firstFrame), bench::Seconds(host.firstFrame - host.namesOk) * 1e3);
  std::fflush(stdout);
  return 0;
}

// The first `cores` processors this process may run on, all of them for 0.
cpu_set_t FirstCores(int cores) {
  cpu_set_t allowed, chosen;
  CPU_ZERO(&allowed);
  CPU_ZERO(&chosen);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return allowed;
  if (cores == 0) return allowed;
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &chosen), ++taken;
  }
  return chosen;
}

int AllowedCores() {
  const cpu_set_t all = FirstCores(0);
  return CPU_COUNT(&all);
}

std::string SelfPath() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
}

struct Start {
  double title = 0, menu = 0, frame = 0, afterOk = 0;
};

// One fresh start on the first `cores` processors; false when the child did not report.
bool StartOnce(int cores, int holdNamesMs, Start& start) {
  int out[2];
  if (pipe(out) != 0) return false;
  const std::string self = SelfPath();
  const cpu_set_t pinned = FirstCores(cores);
  const std::string at = std::to_string(Nanoseconds(bench::Clock::now()));
  const std::string hold = std::to_string(holdNamesMs);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (sched_setaffinity(0, sizeof pinned, &pinned) != 0) _exit(126);
    execl(self.c_str(), self.c_str(), "--boot", at.c_str(), hold.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return false;
  }
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         std::sscanf(text.c_str(), "%lf %lf %lf %lf", &start.title, &start.menu, &start.frame,
                     &start.afterOk) == 4;
}

// range(0): the processors, 0 for all; range(1): how long the names dialog stays up, ms.
void BM_Startup(benchmark::State& state) {
  Start sum;
  for (auto _ : state) {
    Start one;
    if (!StartOnce(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), one)) {
      state.SkipWithError("the game did not start");
      return;
    }
    sum.title += one.title, sum.menu += one.menu, sum.frame += one.frame;
    sum.afterOk += one.afterOk;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["title_ms"] = sum.title / n;
  state.counters["menu_ms"] = sum.menu / n;
  state.counters["first_frame_ms"] = sum.frame / n;
  state.counters["after_ok_ms"] = sum.afterOk / n;
}
constexpr int kStartRepetitions = 9;
BENCHMARK(BM_Startup)
    ->ArgNames({"cores", "names_ms"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 0})
    ->Args({2, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(kStartRepetitions)
    ->ComputeStatistics("min", bench::Least);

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

// The number in the headless replay's "paused N ms" line; -1 when there is none.
long PausedMs(const std::string& report) {
  const size_t at = report.find("\npaused ");
  return at == std::string::npos ? -1 : std::atol(report.c_str() + at + 8);
}

// Runs the program with its output in `out`; returns its exit status (-1 when it did not run).
int Capture(const std::string& command, std::string& out) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  // "--match-log FILE" only writes the whole match's log, e.g. for a leak check of its replay.
  if (argc == 3 && std::string(argv[1]) == "--match-log") {
    std::ofstream out(argv[2]);
    out << MatchLog();
    return out ? 0 : 1;
  }
  if (argc == 4 && std::string(argv[1]) == "--boot") {
    return BootChild(std::atoll(argv[2]), std::atoi(argv[3]));
  }
  // "--startup-only": the starts and nothing after them, for runs that compare builds.
  bool startupOnly = false;
  if (argc >= 2 && std::string(argv[1]) == "--startup-only") {
    startupOnly = true;
    argv[1] = argv[0];
    --argc, ++argv;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\nstart-up in a fresh process on 1, 2 and all %d processors, ms (min / median of "
      "%d):\n",
      AllowedCores(), kStartRepetitions);
  struct Row {
    const char* name;
    double menuTarget;  // at most, by the median; 0: none
    double afterOkTarget;
  };
  for (const Row& row :
       {Row{"BM_Startup/cores:1/names_ms:0", 130, 0}, Row{"BM_Startup/cores:2/names_ms:0", 100, 50},
        Row{"BM_Startup/cores:0/names_ms:0", 0, 0},
        Row{"BM_Startup/cores:2/names_ms:1000", 0, 50}}) {
    const bench::Spread title = reporter.CounterSpread(row.name, "title_ms");
    const bench::Spread menu = reporter.CounterSpread(row.name, "menu_ms");
    const bench::Spread frame = reporter.CounterSpread(row.name, "first_frame_ms");
    const bench::Spread afterOk = reporter.CounterSpread(row.name, "after_ok_ms");
    if (title.count == 0) continue;
    const auto verdict = [](double median, double target) {
      return target == 0 ? "" : median <= target ? " (met)" : " (MISSED)";
    };
    std::printf(
        "  %-33s title %.1f / %.1f, menu %.1f / %.1f%s, first match frame %.1f / %.1f, of it "
        "after the names' OK %.1f / %.1f%s\n",
        row.name, title.min, title.median, menu.min, menu.median,
        verdict(menu.median, row.menuTarget), frame.min, frame.median, afterOk.min, afterOk.median,
        verdict(afterOk.median, row.afterOkTarget));
  }

  if (startupOnly) {
    benchmark::Shutdown();
    return 0;
  }
  const std::string program = bench::ProgramPath();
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

  // The cannon duel in the window, against the pauses it asks for.
  const std::string duel = std::string(BRANODOL_REPLAYS_DIR) + "/cannon_duel.events";
  std::string report;
  Capture("env -u DISPLAY '" + program + "' --replay '" + duel + "' --headless", report);
  const long paused = PausedMs(report);
  std::vector<double> ratios;
  for (int i = 0; i < 3 && paused > 0; ++i) {
    const ChildRun run = RunProgram(program, {"--nosound", "--replay", duel});
    if (run.status != 0) break;
    ratios.push_back(run.seconds / (paused / 1000.0));
  }
  if (ratios.size() == 3) {
    std::sort(ratios.begin(), ratios.end());
    std::printf(
        "cannon duel in the window / its pauses (%ld ms): %.3f min, %.3f median of 3 (target "
        "at most 1.15: %s)\n",
        paused, ratios[0], ratios[1], ratios[1] <= 1.15 ? "met" : "MISSED");
  } else {
    std::printf("cannon duel: the replay did not run (paused %ld)\n", paused);
  }
  benchmark::Shutdown();
  return 0;
}
