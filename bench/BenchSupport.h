#pragma once

// What the Google Benchmark programs of this folder share: repetitions in random order by default
// (a shared machine drifts; interleaved repetitions meet the same drift), and the median time of
// each benchmark kept for the ratios printed at the end.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// benchmark::Initialize with 7 repetitions in random order and only their aggregates reported,
// unless the command line says otherwise (its flags come later and win).
inline void InitializeRepeated(int& aArgc, char** aArgv) {
  static std::vector<std::string> lDefaults = {"--benchmark_repetitions=7", "--benchmark_enable_random_interleaving=true",
                                               "--benchmark_report_aggregates_only=true"};
  static std::vector<char*> lArguments;
  lArguments.push_back(aArgv[0]);
  for (std::string& lDefault : lDefaults) lArguments.push_back(lDefault.data());
  for (int lIndex = 1; lIndex < aArgc; ++lIndex) lArguments.push_back(aArgv[lIndex]);
  int lCount = static_cast<int>(lArguments.size());
  benchmark::Initialize(&lCount, lArguments.data());
}

// The console's report, keeping each benchmark's median real time per iteration (its only time when
// it ran once), in the benchmark's unit.
class MedianReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& aRuns) override {
    for (const Run& lRun : aRuns) {
      const std::string lName = lRun.run_name.function_name;
      if (lRun.run_type == Run::RT_Aggregate && lRun.aggregate_name == "median") {
        mMedians[lName] = lRun.GetAdjustedRealTime();
      } else if (lRun.run_type == Run::RT_Iteration && mMedians.count(lName) == 0) {
        mSingle[lName] = lRun.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(aRuns);
  }
  // 0 when the benchmark did not run.
  double Time(const std::string& aName) const {
    if (const auto lFound = mMedians.find(aName); lFound != mMedians.end()) return lFound->second;
    const auto lFound = mSingle.find(aName);
    return lFound == mSingle.end() ? 0.0 : lFound->second;
  }

private:
  std::map<std::string, double> mMedians;
  std::map<std::string, double> mSingle;
};

}  // namespace bench
