// What a running process has cost so far, thread by thread, from /proc: processor time (each
// thread's schedstat, in nanoseconds, else its stat's utime + stime in clock ticks) and context
// switches (voluntary + involuntary, from its status). Two readings a while apart give the
// process's load over that while: the threads are matched by id, so a thread born in between
// counts from zero; one that ended in between is lost with what it did.
#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace bench {

struct ThreadCounts {
  double cpuSeconds = 0;
  long switches = 0;
  std::string name;  // the thread's comm
};

using ProcessCounts = std::map<long, ThreadCounts>;  // by thread id

inline std::string ReadProcFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A thread's processor time in seconds; 0 when it has gone.
inline double ThreadCpuSeconds(const std::string& task) {
  const std::string schedstat = ReadProcFile(task + "/schedstat");
  if (!schedstat.empty()) return std::strtod(schedstat.c_str(), nullptr) / 1e9;
  // The name in parentheses may hold spaces; utime and stime are the 12th and 13th fields
  // after it.
  const std::string stat = ReadProcFile(task + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  double ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i) {
    if (i >= 12) ticks += std::strtod(field.c_str(), nullptr);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

inline long ThreadSwitches(const std::string& task) {
  std::istringstream status(ReadProcFile(task + "/status"));
  long switches = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
        line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
      switches += std::atol(line.c_str() + line.find(':') + 1);
    }
  }
  return switches;
}

// Every thread of `pid` now; empty when the process has gone.
inline ProcessCounts ReadProcessCounts(pid_t pid) {
  ProcessCounts out;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return out;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const std::string task = tasks + "/" + entry->d_name;
    ThreadCounts& t = out[std::atol(entry->d_name)];
    t.cpuSeconds = ThreadCpuSeconds(task);
    t.switches = ThreadSwitches(task);
    t.name = ReadProcFile(task + "/comm");
    if (!t.name.empty() && t.name.back() == '\n') t.name.pop_back();
  }
  closedir(dir);
  return out;
}

// What each thread alive at `after` did since `before`.
inline ProcessCounts Since(const ProcessCounts& before, const ProcessCounts& after) {
  ProcessCounts out;
  for (const auto& [tid, now] : after) {
    ThreadCounts d = now;
    if (auto was = before.find(tid); was != before.end()) {
      d.cpuSeconds -= was->second.cpuSeconds;
      d.switches -= was->second.switches;
    }
    out[tid] = d;
  }
  return out;
}

}  // namespace bench
