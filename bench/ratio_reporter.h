// A console reporter that also keeps each benchmark's real time per iteration (the median's,
// when the run has repetitions), so a benchmark program can print its ratios, and whether they
// meet their targets, at the end of the run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench {

// The least and the median of a figure over the repetitions of a benchmark.
struct Spread {
  double min = 0;
  double median = 0;
  int count = 0;  // repetitions seen; 0 when the benchmark did not run
};

// The statistic that gives a benchmark's repetitions their least value: with
// ->ComputeStatistics("min", bench::Least) the reporter sees it even when only aggregates are
// reported.
inline double Least(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      if (run.run_type == Run::RT_Aggregate) {
        aggregates_[run.run_name.function_name + "/" + run.run_name.args][run.aggregate_name] =
            run.counters;
        repetitions_[run.run_name.function_name + "/" + run.run_name.args] =
            static_cast<int>(run.repetitions);
      } else {
        each_[run.run_name.function_name + "/" + run.run_name.args].push_back(run.counters);
      }
    }
    KeepTimes(runs);
  }

  // A counter's least and median value over the repetitions of `name` ("BM_X/5" with its
  // argument, "BM_X/" without).
  Spread CounterSpread(const std::string& name, const std::string& counter) const {
    Spread out;
    std::vector<double> values;
    if (auto it = each_.find(name); it != each_.end()) {
      for (const auto& counters : it->second) {
        if (auto c = counters.find(counter); c != counters.end()) values.push_back(c->second.value);
      }
    }
    if (!values.empty()) {
      std::sort(values.begin(), values.end());
      out.min = values.front();
      out.median = values.size() % 2
                       ? values[values.size() / 2]
                       : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
      out.count = static_cast<int>(values.size());
      return out;
    }
    auto it = aggregates_.find(name);
    if (it == aggregates_.end()) return out;
    const auto value = [&](const char* statistic) {
      auto a = it->second.find(statistic);
      if (a == it->second.end()) return -1.0;
      auto c = a->second.find(counter);
      return c == a->second.end() ? -1.0 : c->second.value;
    };
    out.median = value("median");
    out.min = value("min");
    if (out.median < 0 || out.min < 0) return Spread{};
    out.count = repetitions_.at(name);
    return out;
  }

 private:
  void KeepTimes(const std::vector<Run>& runs) {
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

 public:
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
  std::map<std::string, std::vector<benchmark::UserCounters>> each_;
  std::map<std::string, std::map<std::string, benchmark::UserCounters>> aggregates_;
  std::map<std::string, int> repetitions_;
  std::map<std::string, double> seconds_;
  std::map<std::string, benchmark::UserCounters> counters_;
};

}  // namespace bench
