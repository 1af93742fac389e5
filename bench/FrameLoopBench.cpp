// The frame loop with 10,000 active components that override OnFrame, against a bare loop over the
// same components calling the same virtual function. Prints nanoseconds per component per frame and
// the ratio of the two. Both walk one scene, made once: with a scene of its own, each would also
// measure where the allocator happened to put its components (seen here: ratios from 0.85 to 1.8).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/scene/Describe.h"

namespace {

constexpr int kComponents = 10000;

class Ticker : public platform::Component {
public:
  int mTicks = 0;
  void OnFrame() override { ++mTicks; }
};
MT_COMPONENT(Ticker)

struct Scene {
  platform::VirtualClock mClock;
  platform::Engine mEngine{mClock};
  std::vector<platform::Component*> mComponents;
  Scene() {
    // A realistic tree: 100 parents of 100 children each.
    for (int lParent = 0; lParent < kComponents / 100; ++lParent) {
      platform::SceneObject* lGroup = mEngine.CreateObject("Group" + std::to_string(lParent));
      for (int lChild = 0; lChild < 100; ++lChild) {
        platform::SceneObject* lObject = mEngine.CreateObject("Item", lGroup);
        mComponents.push_back(lObject->AddComponent<Ticker>());
      }
    }
    mEngine.RunFrame(1.0 / 60.0);  // first frames done
  }
};

Scene* gScene = nullptr;

void BM_FrameLoop(benchmark::State& aState) {
  Scene& lScene = *gScene;
  for (auto _ : aState) {
    lScene.mEngine.RunFrame(1.0 / 60.0);
    benchmark::ClobberMemory();
  }
  aState.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(kComponents) * static_cast<double>(aState.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BareLoop(benchmark::State& aState) {
  Scene& lScene = *gScene;
  for (auto _ : aState) {
    for (platform::Component* lComponent : lScene.mComponents) lComponent->OnFrame();
    benchmark::ClobberMemory();
  }
  aState.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(kComponents) * static_cast<double>(aState.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_BareLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);

// Nanoseconds per component per frame: wall clock, and the process's own CPU time (which leaves out
// the slices other processes take on a busy machine).
struct Times {
  double mReal = 0.0;
  double mCpu = 0.0;
};

// Keeps the times of each benchmark so that the ratio can be printed after both ran: the median of
// the repetitions when there are several (a busy machine spreads single runs widely), else the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  Times Of(const std::string& aName) const {
    if (auto lIt = mMedian.find(aName); lIt != mMedian.end()) return lIt->second;
    auto lIt = mLast.find(aName);
    return lIt == mLast.end() ? Times{} : lIt->second;
  }
  void ReportRuns(const std::vector<Run>& aRuns) override {
    for (const Run& lRun : aRuns) {
      // µs → ns per component
      const Times lTimes{lRun.GetAdjustedRealTime() * 1000.0 / kComponents, lRun.GetAdjustedCPUTime() * 1000.0 / kComponents};
      if (lRun.run_type == Run::RT_Iteration) {
        mLast[lRun.run_name.function_name] = lTimes;
      } else if (lRun.aggregate_name == "median") {
        mMedian[lRun.run_name.function_name] = lTimes;
      }
    }
    ConsoleReporter::ReportRuns(aRuns);
  }

private:
  std::map<std::string, Times> mLast;
  std::map<std::string, Times> mMedian;
};

}  // namespace

int main(int aArgc, char** aArgv) {
  bench::Initialize(aArgc, aArgv);
  RatioReporter lReporter;
  auto lScene = std::make_unique<Scene>();
  gScene = lScene.get();
  benchmark::RunSpecifiedBenchmarks(&lReporter);
  gScene = nullptr;
  lScene.reset();
  const Times lFrame = lReporter.Of("BM_FrameLoop");
  const Times lBare = lReporter.Of("BM_BareLoop");
  if (lFrame.mReal > 0.0 && lBare.mReal > 0.0 && lBare.mCpu > 0.0) {
    std::printf("frame loop: %.2f ns per component per frame; bare loop: %.2f ns; ratio %.2f, in CPU time %.2f"
                " (target at most 1.2)\n",
                lFrame.mReal, lBare.mReal, lFrame.mReal / lBare.mReal, lFrame.mCpu / lBare.mCpu);
  }
  benchmark::Shutdown();
  return 0;
}
