// A console reporter that also keeps each benchmark's real time per iteration (the median's,
// when the run has repetitions), so a benchmark program can print its ratios, and whether they
// meet their targets, at the end of the run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const std::string& name = run.run_name.function_name;
      // With repetitions the median stands for the benchmark; otherwise its one run does.
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name != "median") continue;
        medians_.insert(name);
      } else if (medians_.count(name)) {
        continue;
      }
      seconds_[name] = run.real_accumulated_time / run.iterations;
      counters_[name] = run.counters;
    }
  }

  // Seconds per iteration, or a negative number when the benchmark did not run.
  double Seconds(const std::string& name) const {
    auto it = seconds_.find(name);
    return it == seconds_.end() ? -1 : it->second;
  }
  double Counter(const std::string& name, const std::string& counter) const {
    auto it = counters_.find(name);
    if (it == counters_.end()) return -1;
    auto c = it->second.find(counter);
    return c == it->second.end() ? -1 : c->second.value;
  }

  // "what / over = R x (target at most T: met)"
  void PrintRatio(const std::string& what, const std::string& over, double target) const {
    const double a = Seconds(what), b = Seconds(over);
    if (a < 0 || b <= 0) return;
    std::printf("%s / %s = %.2fx (%.3f ms / %.3f ms; target at most %.2fx: %s)\n", what.c_str(),
                over.c_str(), a / b, a * 1e3, b * 1e3, target, a / b <= target ? "met" : "MISSED");
  }

  // "part: 0.412 ms = 31 % of whole"
  void PrintShare(const std::string& part, const std::string& whole) const {
    const double a = Seconds(part), b = Seconds(whole);
    if (a < 0 || b <= 0) return;
    std::printf("  %-22s %.3f ms = %3.0f %% of %s\n", part.c_str(), a * 1e3, 100 * a / b,
                whole.c_str());
  }

 private:
  std::set<std::string> medians_;
  std::map<std::string, double> seconds_;
  std::map<std::string, benchmark::UserCounters> counters_;
};

}  // namespace bench
