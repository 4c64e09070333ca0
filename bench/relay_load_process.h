// The relay under load: a `branodol-relay` child process pinned to chosen cores, its stderr
// kept in a file, its CPU time and resident memory read from /proc. Stopping it is bounded:
// SIGTERM, and SIGKILL if it has not ended a few seconds later.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace relay_load {

class RelayProcess {
 public:
  // Starts `program` with `args`, on `cpus` (none: wherever), stderr into `logPath`.
  RelayProcess(const std::string& program, const std::vector<std::string>& args,
               const std::vector<int>& cpus, const std::string& logPath);
  ~RelayProcess();
  RelayProcess(const RelayProcess&) = delete;
  RelayProcess& operator=(const RelayProcess&) = delete;

  bool Running();  // false once it has exited (its status is then in ExitText)
  std::string ExitText() const { return exitText_; }
  void Stop();

  struct Usage {
    double cpuSeconds = 0;  // user + system, all threads
    uint64_t rssBytes = 0;
  };
  Usage Sample() const;
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string exitText_;
};

// The CPUs this process may run on.
std::vector<int> AllowedCpus();
// Keeps this process (every thread it starts later) off `cpus`.
void AvoidCpus(const std::vector<int>& cpus);

}  // namespace relay_load
