// Headless replays as the test suite runs them: the recorded matches of tests/replays, each
// `branodol --lang ru --replay FILE --headless` in a fresh process, and the saved fuzz inputs
// played through the fuzz target's harness (`fuzz_regressions`, its saved-inputs test). One
// sample is the whole corpus, or all the fuzz inputs; the wall and CPU time of each sample are
// reported as least and median. Beside them, what the corpus pays once per match: a log that
// only starts a match (the title's menu, the names), replayed as many times as there are matches.
// Given a second pair of programs (a build before a change), both are run in the same run, their
// samples alternating, and the ratios are printed.
//   headless_replay_bench [--runs N] [BRANODOL FUZZ_REGRESSIONS [BASE_BRANODOL BASE_FUZZ]]
// The programs default to those of the build beside bench/.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Sample {
  double wall = 0, cpu = 0;  // seconds
};

// Runs `args` with no display, its output thrown away; false when it fails.
bool Run(const std::vector<std::string>& args, Sample& sum) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::freopen("/dev/null", "w", stdout);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return false;
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  sum.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sum.cpu += seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Build {
  std::string branodol, fuzz;
  std::vector<Sample> corpus, startup, net, inputs;
};

bool SampleOnce(Build& b, const std::vector<std::string>& logs, const std::string& startLog) {
  Sample corpus, startup, inputs;
  for (const std::string& log : logs) {
    if (!Run({b.branodol, "--lang", "ru", "--replay", log, "--headless"}, corpus)) return false;
    if (!Run({b.branodol, "--lang", "ru", "--replay", startLog, "--headless"}, startup))
      return false;
  }
  if (!Run({b.fuzz, "--gtest_filter=FuzzInputs.*", "--gtest_brief=1"}, inputs)) return false;
  b.corpus.push_back(corpus);
  b.startup.push_back(startup);
  b.net.push_back({corpus.wall - startup.wall, corpus.cpu - startup.cpu});
  b.inputs.push_back(inputs);
  return true;
}

using Workload = std::vector<Sample> Build::*;
constexpr Workload kWorkloads[] = {&Build::corpus, &Build::startup, &Build::net, &Build::inputs};

const char* Name(Workload w) {
  if (w == &Build::corpus) return "the recorded matches";
  if (w == &Build::startup) return "as many starts of a match";
  return w == &Build::net ? "the matches less their starts" : "the fuzz inputs";
}

// Least and median of one field of the samples.
std::pair<double, double> MinMedian(const std::vector<Sample>& samples, double Sample::*field) {
  std::vector<double> v;
  for (const Sample& s : samples) v.push_back(s.*field);
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      programs.push_back(arg);
    }
  }
  if (programs.empty()) {
    const std::string here = std::filesystem::path(argv[0]).parent_path().string();
    programs = {here + "/../branodol", here + "/../tests/fuzz_regressions"};
  }
  if (programs.size() != 2 && programs.size() != 4) {
    std::fprintf(stderr,
                 "usage: %s [--runs N] [BRANODOL FUZZ_REGRESSIONS [BASE_BRANODOL BASE_FUZZ]]\n",
                 argv[0]);
    return 2;
  }
  std::vector<std::string> logs;
  for (const auto& entry : std::filesystem::directory_iterator(BRANODOL_REPLAYS_DIR)) {
    if (entry.path().extension() == ".events") logs.push_back(entry.path().string());
  }
  std::sort(logs.begin(), logs.end());
  std::vector<Build> builds;
  for (size_t i = 0; i < programs.size(); i += 2) {
    builds.push_back({programs[i], programs[i + 1], {}, {}, {}, {}});
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string startLog = std::string(tmp && *tmp ? tmp : "/tmp") + "/headless_replay_bench." +
                               std::to_string(getpid());
  std::FILE* file = std::fopen(startLog.c_str(), "w");
  if (!file || std::fputs("branodol-events 1\ndialog 224 1012\ndialog 208 1\n", file) < 0 ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "cannot write %s\n", startLog.c_str());
    return 1;
  }
  for (int run = 0; run < runs; ++run) {
    // Alternating which build goes first keeps a drift of the load from favouring one.
    for (size_t k = 0; k < builds.size(); ++k) {
      Build& b = builds[(k + static_cast<size_t>(run)) % builds.size()];
      if (!SampleOnce(b, logs, startLog)) {
        std::remove(startLog.c_str());
        std::fprintf(stderr, "a replay of %s or %s failed\n", b.branodol.c_str(), b.fuzz.c_str());
        return 1;
      }
    }
  }
  std::remove(startLog.c_str());
  const char* names[] = {"this build", "the base build"};
  std::printf("%zu recorded matches, %d runs\n\n", logs.size(), runs);
  std::printf("| Workload | Build | Wall min | Wall median | CPU min | CPU median |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (auto which : kWorkloads) {
    for (size_t i = 0; i < builds.size(); ++i) {
      const auto [wallMin, wallMedian] = MinMedian(builds[i].*which, &Sample::wall);
      const auto [cpuMin, cpuMedian] = MinMedian(builds[i].*which, &Sample::cpu);
      std::printf("| %s | %s | %.3f s | %.3f s | %.3f s | %.3f s |\n", Name(which), names[i],
                  wallMin, wallMedian, cpuMin, cpuMedian);
    }
  }
  if (builds.size() == 2) {
    std::printf("\n| Ratio, this build / base | Wall min | Wall median | CPU min | CPU median |\n");
    std::printf("|---|---|---|---|---|\n");
    for (auto which : kWorkloads) {
      double r[4];
      int n = 0;
      for (auto field : {&Sample::wall, &Sample::cpu}) {
        const auto [a, b] = MinMedian(builds[0].*which, field);
        const auto [c, d] = MinMedian(builds[1].*which, field);
        r[n++] = a / c;
        r[n++] = b / d;
      }
      std::printf("| %s | %.2f× | %.2f× | %.2f× | %.2f× |\n", Name(which), r[0], r[1], r[2], r[3]);
    }
  }
  return 0;
}
