// The frame loop with 10,000 active components that override OnFrame, against a bare loop over the
// same components calling the same virtual function. Prints nanoseconds per component per frame and
// the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

void BM_FrameLoop(benchmark::State& aState) {
  Scene lScene;
  for (auto _ : aState) {
    lScene.mEngine.RunFrame(1.0 / 60.0);
    benchmark::ClobberMemory();
  }
  aState.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(kComponents) * static_cast<double>(aState.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BareLoop(benchmark::State& aState) {
  Scene lScene;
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

// Keeps the per-iteration times so that the ratio can be printed after both ran.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> mNanoseconds;
  void ReportRuns(const std::vector<Run>& aRuns) override {
    for (const Run& lRun : aRuns) {
      mNanoseconds[lRun.benchmark_name()] = lRun.GetAdjustedRealTime() * 1000.0 / kComponents;  // µs → ns per component
    }
    ConsoleReporter::ReportRuns(aRuns);
  }
};

}  // namespace

int main(int aArgc, char** aArgv) {
  benchmark::Initialize(&aArgc, aArgv);
  RatioReporter lReporter;
  benchmark::RunSpecifiedBenchmarks(&lReporter);
  const double lFrame = lReporter.mNanoseconds["BM_FrameLoop"];
  const double lBare = lReporter.mNanoseconds["BM_BareLoop"];
  if (lFrame > 0.0 && lBare > 0.0) {
    std::printf("frame loop: %.2f ns per component per frame; bare loop: %.2f ns; ratio %.2f (target at most 1.5)\n", lFrame,
                lBare, lFrame / lBare);
  }
  benchmark::Shutdown();
  return 0;
}
