/*
 * Starts one child process, follows it through pid_ and reads its CPU time and memory from /proc,
 * with two helpers for this process's own CPU set. Running and Stop both reap the child, and
 * either one then stores its status text and sets pid_ to -1. That value makes later calls return
 * at once, so a recycled pid is not signalled.
 */
#include "relay_load_process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace relay_load {
namespace {

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "stopped";
}

}  // namespace

RelayProcess::RelayProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<int>& cpus, const std::string& logPath) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  // raw points into argv's strings, so argv must stay unchanged until execv, which also needs the
  // closing null pointer.
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_ = fork();
  // The parent leaves here, with a pid or a failed fork; all below runs in the child.
  if (pid_ != 0) {
    if (pid_ < 0) exitText_ = "could not fork";
    return;
  }
  if (!cpus.empty()) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    sched_setaffinity(0, sizeof set, &set);
  }
  const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (log >= 0) dup2(log, 2);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
  }
  execv(program.c_str(), raw.data());
  std::perror(program.c_str());
  // _exit skips the exit handlers and stdio buffers copied from the parent. A failed exec then
  // shows up as "exited with status 127".
  _exit(127);
}

RelayProcess::~RelayProcess() {
  Stop();
}

bool RelayProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  exitText_ = DescribeStatus(status);
  pid_ = -1;
  return false;
}

void RelayProcess::Stop() {
  if (!Running()) return;
  kill(pid_, SIGTERM);
  // Up to 50 waits of 100 ms, so five seconds; Running reaps the child as soon as it ends.
  for (int i = 0; i < 50 && Running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (!Running()) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  exitText_ = DescribeStatus(status);
  pid_ = -1;
}

RelayProcess::Usage RelayProcess::Sample() const {
  Usage u;
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The fields after the command's name, which ends at the last ')': state is field 3.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return u;
  // Skipping ") " makes f[0] field 3, so field n is f[n - 3]: 14 is f[11], 24 is f[21].
  std::istringstream fields(text.substr(close + 2));
  std::vector<std::string> f;
  for (std::string w; fields >> w;) f.push_back(w);
  if (f.size() < 22) return u;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  u.cpuSeconds = (std::stod(f[11]) + std::stod(f[12])) / tick;  // utime, stime: fields 14, 15
  u.rssBytes = std::stoull(f[21]) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));  // field 24
  return u;
}

std::vector<int> AllowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> out;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return out;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) out.push_back(c);
  return out;
}

void AvoidCpus(const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  int left = 0;
  for (int c : AllowedCpus()) {
    bool avoided = false;
    for (int a : cpus) avoided = avoided || a == c;
    if (!avoided) {
      CPU_SET(c, &set);
      ++left;
    }
  }
  // With allowed CPUs 0-3 and cpus {2, 3}, 0 and 1 remain. If nothing remains, the affinity stays
  // as it was.
  if (left > 0) sched_setaffinity(0, sizeof set, &set);
}

}  // namespace relay_load
