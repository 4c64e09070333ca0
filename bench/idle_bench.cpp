// What each screen of the real program costs at rest: the processor time (% of one core, all
// threads) and the wake-ups a second (context switches, voluntary and involuntary, of all
// threads) of `branodol` in a real window, over windows of a few seconds while nobody touches
// it: the title menu, the help, about and names dialogs, a match waiting for a key, the
// statistics screen after a replayed match, a network host waiting for its guest, a host and a
// guest in a network match, and a host, a guest and a spectator in a match through the relay.
// bench/idle_screen.sh brings the program to each screen with the end-to-end tests' helpers (each
// program on an Xvfb display of its own), so this needs Xvfb and xdotool but no display of its own.
// Each repetition is one window; the figures are reported as min and median.
//   idle_bench [--window=SECONDS] [benchmark flags]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "program_path.h"
#include "ratio_reporter.h"
#include "thread_counts.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWindows = 5;                        // repetitions: windows measured on each screen
constexpr auto kSettle = std::chrono::seconds(2);  // left to the start-up's threads and exposes
constexpr auto kReachLimit = std::chrono::seconds(240);  // to bring a program to its screen
constexpr auto kEndLimit = std::chrono::seconds(30);     // for the script to end it again
double g_windowSeconds = 4;

struct Screen {
  const char* id;    // idle_screen.sh's name for it
  const char* name;  // as the table says it
};
constexpr Screen kScreens[] = {
    {"title", "title menu"},
    {"help", "help dialog"},
    {"about", "about dialog"},
    {"names", "names dialog"},
    {"match", "match waiting for a key"},
    {"statistics", "statistics screen"},
    {"host_waiting", "network host waiting for a guest"},
    {"network_match", "network match waiting for a key"},
    {"relay_match", "match through a relay waiting for a key"},
};

// One run of idle_screen.sh in a process group of its own: the programs it started on their
// screen, until the stage ends (its pipe closed, then the group stopped if it lingers).
class Stage {
 public:
  Stage(const std::string& screen, const std::string& program) : screen_(screen) {
    const char* tmp = std::getenv("TMPDIR");
    log_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/branodol-idle-" + std::to_string(getpid()) +
           "-" + screen + ".log";
    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
      close(in[0]), close(in[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      const int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (log > STDERR_FILENO) dup2(log, STDERR_FILENO), close(log);
      for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      execlp("bash", "bash", BRANODOL_IDLE_SCREEN, screen.c_str(), program.c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (pid_ < 0) {
      close(in[1]), close(out[0]);
      return;
    }
    setpgid(pid_, pid_);  // either side may come first
    hold_ = in[1];
    Reach(out[0]);
    close(out[0]);
  }

  ~Stage() {
    if (hold_ >= 0) close(hold_);
    if (pid_ <= 0) return;
    if (!Ended(kEndLimit)) {
      kill(-pid_, SIGTERM);
      if (!Ended(std::chrono::seconds(5))) kill(-pid_, SIGKILL), Ended(std::chrono::seconds(5));
    }
    kill(-pid_, SIGKILL);  // whatever of the group outlived the script
    if (ok()) unlink(log_.c_str());
  }

  bool ok() const { return ready_; }
  bool skipped() const { return status_ == 77; }
  const std::string& screen() const { return screen_; }
  const std::vector<std::pair<std::string, pid_t>>& programs() const { return programs_; }
  // Why the screen was not reached, with the end of the script's log.
  std::string Why() const {
    std::string log = bench::ReadProcFile(log_);
    if (log.size() > 1500) log = "..." + log.substr(log.size() - 1500);
    return "idle_screen.sh " + screen_ + " (status " + std::to_string(status_) + "): " + log;
  }

 private:
  // Reads the script's lines until "idle: ready", its end, or the time limit.
  void Reach(int fd) {
    const Clock::time_point deadline = Clock::now() + kReachLimit;
    std::string text;
    while (!ready_ && Clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (poll(&p, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
      char buffer[512];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
      for (size_t eol; (eol = text.find('\n')) != std::string::npos; text.erase(0, eol + 1)) {
        const std::string line = text.substr(0, eol);
        char label[64];
        int pid = 0;
        if (std::sscanf(line.c_str(), "idle: pid %63s %d", label, &pid) == 2) {
          programs_.emplace_back(label, pid);
        } else if (line == "idle: ready") {
          ready_ = !programs_.empty();
        }
      }
    }
    if (!ready_) {
      close(hold_);
      hold_ = -1;
      if (!Ended(kEndLimit)) kill(-pid_, SIGKILL), Ended(std::chrono::seconds(5));
    }
  }

  // Waits up to `limit` for the script to end, keeping its status.
  bool Ended(Clock::duration limit) {
    if (reaped_) return true;
    const Clock::time_point deadline = Clock::now() + limit;
    do {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < deadline);
    return false;
  }

  std::string screen_, log_;
  pid_t pid_ = -1;
  int hold_ = -1;  // the script's standard input: it holds the screen while this is open
  bool ready_ = false, reaped_ = false;
  int status_ = -1;
  std::vector<std::pair<std::string, pid_t>> programs_;
};

std::unique_ptr<Stage> g_stage;

// The stage of `screen`, started anew when the one before was another screen's.
Stage& StageOf(const std::string& screen) {
  if (!g_stage || g_stage->screen() != screen) {
    g_stage.reset();
    g_stage = std::make_unique<Stage>(screen, bench::ProgramPath());
    if (g_stage->ok()) std::this_thread::sleep_for(kSettle);
  }
  return *g_stage;
}

// "main 120/s, name[tid] 30/s": the threads of `pid` that woke most, three at most.
std::string Wakers(pid_t pid, const bench::ProcessCounts& window, double seconds) {
  std::vector<std::pair<long, std::string>> threads;
  for (const auto& [tid, t] : window) {
    threads.emplace_back(t.switches,
                         tid == pid ? "main" : t.name + "[" + std::to_string(tid) + "]");
  }
  std::sort(threads.rbegin(), threads.rend());
  std::string out;
  for (size_t i = 0; i < threads.size() && i < 3 && threads[i].first > 0; ++i) {
    char part[96];
    std::snprintf(part, sizeof part, "%s%s %.0f/s", i ? ", " : "", threads[i].second.c_str(),
                  threads[i].first / seconds);
    out += part;
  }
  return out.empty() ? "none" : out;
}

// One window of rest on the screen: every program's processor time and wake-ups.
void BM_Idle(benchmark::State& state, const std::string& screen) {
  Stage& stage = StageOf(screen);
  if (!stage.ok()) {
    state.SkipWithError(stage.skipped() ? "skipped: a tool is missing (Xvfb, xdotool, xwd, convert)"
                                        : stage.Why().c_str());
    return;
  }
  for (auto _ : state) {
    std::vector<bench::ProcessCounts> before;
    for (const auto& program : stage.programs())
      before.push_back(bench::ReadProcessCounts(program.second));
    const Clock::time_point t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(g_windowSeconds));
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(seconds);
    for (size_t i = 0; i < stage.programs().size(); ++i) {
      const auto& [label, pid] = stage.programs()[i];
      const bench::ProcessCounts after = bench::ReadProcessCounts(pid);
      if (after.empty()) {
        state.SkipWithError(("the " + label + " program ended").c_str());
        return;
      }
      const bench::ProcessCounts window = bench::Since(before[i], after);
      double cpu = 0;
      long switches = 0;
      for (const auto& [tid, t] : window) cpu += t.cpuSeconds, switches += t.switches;
      state.counters[label + "_cpu_pct"] = 100 * cpu / seconds;
      state.counters[label + "_wakeups"] = switches / seconds;
      state.counters[label + "_threads"] = static_cast<double>(window.size());
      std::fprintf(stderr, "%s, %s: %.2f %% of a core, %.0f wake-ups/s; most: %s\n", screen.c_str(),
                   label.c_str(), 100 * cpu / seconds, switches / seconds,
                   Wakers(pid, window, seconds).c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--window=", 9) == 0) {
      g_windowSeconds = std::clamp(std::atof(argv[i] + 9), 0.5, 60.0);
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  for (const Screen& s : kScreens) {
    benchmark::RegisterBenchmark((std::string("BM_Idle/") + s.id).c_str(), BM_Idle,
                                 std::string(s.id))
        ->Iterations(1)
        ->Repetitions(kWindows)
        ->UseManualTime()
        ->Unit(benchmark::kSecond)
        ->ComputeStatistics("min", bench::Least);
  }
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  g_stage.reset();

  std::printf(
      "\nat rest, windows of %.1f s (min / median of %d); %ld processors online\n"
      "| Screen | CPU, %% of one core | Wake-ups a second |\n|---|---|---|\n",
      g_windowSeconds, kWindows, sysconf(_SC_NPROCESSORS_ONLN));
  for (const Screen& s : kScreens) {
    const std::string name = std::string("BM_Idle/") + s.id + "/";
    for (const char* label : {"app", "host", "guest", "watcher"}) {
      const bench::Spread cpu = reporter.CounterSpread(name, std::string(label) + "_cpu_pct");
      const bench::Spread wake = reporter.CounterSpread(name, std::string(label) + "_wakeups");
      if (cpu.count == 0) continue;
      const std::string who = std::string(label) == "app" ? "" : std::string(" (") + label + ")";
      std::printf("| %s%s | %.2f / %.2f | %.0f / %.0f |\n", s.name, who.c_str(), cpu.min,
                  cpu.median, wake.min, wake.median);
    }
  }
  benchmark::Shutdown();
  return 0;
}
