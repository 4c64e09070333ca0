// Headless replays of the largest logs the program accepts: the time and the peak memory (the
// kernel's maximum resident set) of `branodol --replay FILE --headless`, each in a fresh
// process, on logs written for the purpose: a 60 MB run of repaints in a match, a 50 MB match
// that never ends (the barrels turned up and down, key by key) and 60 MB of repaints on the
// title. `replay_log_bench [PROGRAM]`; PROGRAM defaults to the branodol beside bench/.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct Log {
  const char* name;
  std::string head;
  std::string repeated;
  size_t bytes;
};

void Write(const std::string& path, const Log& log) {
  std::ofstream out(path, std::ios::binary);
  out << "branodol-events 1\n" << log.head;
  for (size_t n = log.head.size(); n + log.repeated.size() <= log.bytes; n += log.repeated.size()) {
    out << log.repeated;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argc > 1 ? argv[1] : std::string(argv[0]);
  if (argc <= 1) program = program.substr(0, program.rfind('/') + 1) + "../branodol";
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/replay_log_bench.events";
  const std::string match = "dialog 224 1012\ndialog 208 1\n";
  const Log logs[] = {
      {"60 MB of paints in a match", match, "paint\n", 60u << 20},
      {"50 MB match that never ends", match,
       "key-down 87\nchar 119\nkey-up 87\npaint\nkey-down 83\nchar 115\nkey-up 83\n", 50u << 20},
      {"60 MB of paints on the title", "", "paint\n", 60u << 20},
  };
  std::printf("| Log | Time | Peak memory |\n|---|---|---|\n");
  std::fflush(stdout);  // before a fork copies the buffer
  for (const Log& log : logs) {
    Write(path, log);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      std::freopen("/dev/null", "w", stdout);
      execl(program.c_str(), program.c_str(), "--replay", path.c_str(), "--headless", nullptr);
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("| %s | %.1f s | %ld MB |%s\n", log.name, seconds, usage.ru_maxrss / 1024,
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : " (failed)");
    std::fflush(stdout);
  }
  std::remove(path.c_str());
  return 0;
}
