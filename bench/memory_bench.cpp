// Peak memory of the real program: the kernel's maximum resident set of a fresh process (wait4's
// ru_maxrss, shared libraries and the window's shared-memory image included) for each run, in the
// window: the title with its menu up, a whole match (the cannon duel of tests/replays, to the
// statistics screen and out), the same at --scale 4, and the alien strike, whose frames draw 1300
// sparks. Then growth over matches of short shots that hit nothing, from turn 40 to turn 160, in
// the window and headless. Needs a display, one of at least 4140 x 2830 pixels for --scale 4
// (Xvfb -screen 0 4300x3100x24); a scale that does not fit is not measured.
//   memory_bench [--runs N] [--program PATH]   PATH: another build's branodol, for a comparison
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_path.h"

namespace {

// One run of the program: its peak memory in kB, or -1 when it did not run to its end.
struct Peak {
  long kb = -1;
  bool scaled = true;  // false: the program said the scale does not fit the screen
};

// A field of /proc/PID/status in kB ("VmHWM:", "VmRSS:"), or -1.
long StatusKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + field.size());
  }
  return -1;
}

// Runs the program with `args`, its stdout to /dev/null and its stderr read back. With
// `untilSettled` the program is stopped once its peak has not grown for a second (a screen at
// rest that would wait for a player for ever), at the latest after 15 s. With `samples` its
// resident memory is read every `periodMs` for as long as it runs.
Peak Run(const std::string& program, const std::vector<std::string>& args, bool untilSettled,
         std::vector<long>* samples = nullptr, int periodMs = 0) {
  const std::string errPath = "/tmp/branodol-memory-bench-" + std::to_string(getpid()) + ".err";
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);  // or the child would write what this process has not yet written
  const pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout) || !freopen(errPath.c_str(), "w", stderr)) _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  Peak peak;
  if (pid < 0) return peak;
  bool stopped = false;
  int status = 0;
  rusage usage{};
  pid_t ended = 0;
  while (samples && (ended = wait4(pid, &status, WNOHANG, &usage)) == 0) {
    if (const long now = StatusKb(pid, "VmRSS:"); now > 0) samples->push_back(now);
    std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
  }
  if (untilSettled) {
    long last = -1;
    int still = 0;
    for (int tick = 0; tick < 150 && still < 10; ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const long now = StatusKb(pid, "VmHWM:");
      still = now == last && now > 0 ? still + 1 : 0;
      last = now;
    }
    kill(pid, SIGKILL);
    stopped = true;
  }
  if (ended == 0) ended = wait4(pid, &status, 0, &usage);
  if (ended == pid && (stopped || (WIFEXITED(status) && WEXITSTATUS(status) == 0))) {
    peak.kb = usage.ru_maxrss;
  }
  std::ifstream err(errPath);
  std::stringstream text;
  text << err.rdbuf();
  peak.scaled = text.str().find("does not fit the screen") == std::string::npos;
  unlink(errPath.c_str());
  return peak;
}

std::string Write(const std::string& name, const std::string& text) {
  const std::string path =
      "/tmp/branodol-memory-bench-" + std::to_string(getpid()) + "-" + name + ".events";
  std::ofstream(path) << text;
  return path;
}

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A match of `turns` shots of charge 3, which land short of both tanks: nothing ends it, so the
// close box does.
std::string LongMatch(int turns) {
  std::string log =
      "branodol-events 1\npaint\ndialog 224 1012\ndialog 208 1 1006=\"Ваня\" 1008=\"Petr\"\n";
  for (int i = 0; i < turns; ++i) log += "key-down 32\nkey-down 32\nkey-down 32\nkey-up 32\n";
  return log + "close\n";
}

struct Spread {
  double min = 0, median = 0;
  bool ok = false;
};

// Min and median of `runs` runs, in MB of 1000 kB as the kernel counts them.
Spread Measure(int runs, const std::string& program, const std::vector<std::string>& args,
               bool untilSettled = false, bool* scaled = nullptr) {
  std::vector<double> mb;
  for (int i = 0; i < runs; ++i) {
    const Peak p = Run(program, args, untilSettled);
    if (scaled) *scaled = p.scaled;
    if (p.kb < 0 || !p.scaled) return {};
    mb.push_back(p.kb / 1000.0);
  }
  std::sort(mb.begin(), mb.end());
  return {mb.front(), mb[mb.size() / 2], !mb.empty()};
}

void Report(const char* what, const Spread& s, double target) {
  if (!s.ok) {
    std::printf("  %-44s did not run\n", what);
    return;
  }
  std::printf("  %-44s %6.1f / %6.1f MB", what, s.min, s.median);
  if (target > 0) {
    std::printf("  (target at most %.0f: %s)", target, s.median <= target ? "met" : "MISSED");
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  std::string program = bench::ProgramPath();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (flag == "--program") program = argv[i + 1];
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "memory_bench needs a display\n");
    return 1;
  }
  const std::string replays = BRANODOL_REPLAYS_DIR;
  const std::string title = Write("title", "branodol-events 1\npaint\n");
  const std::string duel = replays + "/cannon_duel.events";
  const std::string strike = Write("strike", Read(replays + "/alien_strike.events") + "\nclose\n");
  std::printf("peak memory (max RSS), min / median of %d runs, %s\n", runs, program.c_str());
  Report("title, its menu up", Measure(runs, program, {"--nosound", "--replay", title}, true), 30);
  Report("whole match in the window (cannon duel)",
         Measure(runs, program, {"--nosound", "--replay", duel}), 40);
  Report("alien strike in the window", Measure(runs, program, {"--nosound", "--replay", strike}),
         40);
  bool scaled = true;
  const Spread big =
      Measure(runs, program, {"--nosound", "--scale", "4", "--replay", duel}, false, &scaled);
  if (scaled) {
    Report("whole match at --scale 4", big, 60);
  } else {
    std::printf("  whole match at --scale 4: not measured, the screen is too small\n");
  }

  // In the window within one run, so that what differs from one start to the next (which thread
  // painted what first, up to 1.5 MB) does not count: the resident memory a quarter into the run,
  // about turn 40 as the turns take their pauses' time, against its end, turn 160. A peak would
  // not do: that of the start hides a slow growth. Headless a run takes half a second, most of
  // it the start: there the medians of the peaks of 40 and of 160 turns.
  std::printf("growth per turn (a match of shots that hit nothing, turn 40 to 160):\n");
  const std::string shortMatch = Write("turns40", LongMatch(40));
  const std::string longMatch = Write("turns160", LongMatch(160));
  const auto perTurn = [](const char* where, double kb40, double kb160) {
    const double bytes = (kb160 - kb40) * 1000.0 / 120.0;
    std::printf(
        "  %-14s %.0f kB at turn 40, %.0f kB at 160: %+.0f bytes a turn (target: flat, "
        "at most 1000: %s)\n",
        where, kb40, kb160, bytes, bytes <= 1000 ? "met" : "MISSED");
  };
  std::vector<long> samples;
  const Peak window = Run(program, {"--nosound", "--replay", longMatch}, false, &samples, 100);
  if (window.kb < 0 || samples.size() < 8) {
    std::printf("  in the window  did not run (%zu samples)\n", samples.size());
  } else {
    // The end is the most of the last tenth: the last samples may catch the program letting go
    // of its memory as it exits.
    const auto tail =
        samples.end() - static_cast<ptrdiff_t>(std::max<size_t>(1, samples.size() / 10));
    perTurn("in the window", samples[samples.size() / 4], *std::max_element(tail, samples.end()));
  }
  const Spread few = Measure(runs, program, {"--replay", shortMatch, "--headless"});
  const Spread many = Measure(runs, program, {"--replay", longMatch, "--headless"});
  if (few.ok && many.ok) {
    perTurn("headless", few.median * 1000, many.median * 1000);
  } else {
    std::printf("  headless       did not run\n");
  }
  for (const std::string& path : {title, strike, shortMatch, longMatch}) unlink(path.c_str());
  return 0;
}
