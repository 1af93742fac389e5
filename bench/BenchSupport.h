#pragma once

// What the Google Benchmark programs of this folder share: repetitions in random order by default
// (a shared machine drifts; interleaved repetitions meet the same drift), and the median time of
// each benchmark kept for the ratios printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The build's tests run every benchmark once (MT_BENCH_QUICK=1), so that none stops working
// unnoticed: a few frames, one repetition, the shortest time; their figures are not judged there.
inline bool Quick() {
  const char* lValue = std::getenv("MT_BENCH_QUICK");
  return lValue != nullptr && *lValue != '\0' && *lValue != '0';
}
inline int Frames(int aFull) { return Quick() ? std::min(aFull, 20) : aFull; }
inline double MinTime(double aFull) { return Quick() ? 1.0e-3 : aFull; }
inline int Repetitions(int aFull) { return Quick() ? 1 : aFull; }

// benchmark::Initialize with aDefaults before the command line's flags (which come later and win);
// in a quick run, one repetition of the shortest time after both.
inline void Initialize(int& aArgc, char** aArgv, std::vector<std::string> aDefaults = {}) {
  static std::vector<std::string> lDefaults;
  static std::vector<char*> lArguments;
  lDefaults = std::move(aDefaults);
  if (Quick()) {
    lDefaults.push_back("--benchmark_repetitions=1");
    lDefaults.push_back("--benchmark_min_time=0.001");
  }
  lArguments.push_back(aArgv[0]);
  const std::size_t lQuickFirst = Quick() ? lDefaults.size() - 2 : lDefaults.size();
  for (std::size_t lIndex = 0; lIndex < lQuickFirst; ++lIndex) lArguments.push_back(lDefaults[lIndex].data());
  for (int lIndex = 1; lIndex < aArgc; ++lIndex) lArguments.push_back(aArgv[lIndex]);
  for (std::size_t lIndex = lQuickFirst; lIndex < lDefaults.size(); ++lIndex) lArguments.push_back(lDefaults[lIndex].data());
  int lCount = static_cast<int>(lArguments.size());
  benchmark::Initialize(&lCount, lArguments.data());
}

// benchmark::Initialize with 7 repetitions in random order and only their aggregates reported,
// unless the command line says otherwise.
inline void InitializeRepeated(int& aArgc, char** aArgv) {
  Initialize(aArgc, aArgv, {"--benchmark_repetitions=7", "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true"});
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
