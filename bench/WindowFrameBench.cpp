// Frames of a scene in a real window (on the machine's display, else on an Xvfb server of its own):
// the median time of one frame's work over 600 frames (window events, the engine's frame with the
// canvas drawn, presenting), without vsync or pacing. The app's main scene (its library screen) and
// the desktop tests' small scene, with SDL's OpenGL renderer and with its software renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/TestScene.h"
#include "platform/core/Log.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneLoader.h"
#include "support/XServer.h"

#ifndef MT_CONTENT_DIR
#define MT_CONTENT_DIR "content"
#endif

namespace {

constexpr int kFrames = 600;

std::unique_ptr<test::XServer> gServer;

void Frames(benchmark::State& aState, bool aMainScene, const char* aDriver) {
  platform::Log::SetEcho(false);
  platform::DesktopBackend::Options lOptions;
  lOptions.mWidth = 1280;
  lOptions.mHeight = 720;
  lOptions.mVsync = false;
  lOptions.mPacing = false;
  lOptions.mVideoSound = false;
  lOptions.mRenderDriver = aDriver;
  platform::DesktopBackend lBackend(lOptions);
  if (!lBackend.IsOpen()) {
    aState.SkipWithError("no window");
    return;
  }
  platform::Engine& lEngine = lBackend.GetEngine();
  lEngine.SetContentFolder(MT_CONTENT_DIR);
  const auto lData = std::filesystem::temp_directory_path() / "moneytales-bench-window";
  platform::Services::Get<platform::Device>(lEngine).SetPersistentDataPath(lData);
  platform::SceneLoader lLoader(MT_CONTENT_DIR);
  platform::LoadedScene lScene = aMainScene ? lLoader.LoadFile(lEngine.SceneFile("main"))
                                            : lLoader.LoadText(desktoptest::Scene(false), "bench.json");
  if (!lScene.Ok()) {
    aState.SkipWithError(lScene.ErrorText().c_str());
    return;
  }
  lEngine.StartScene(std::move(lScene));
  for (int lFrame = 0; lFrame < 30; ++lFrame) lBackend.RunFrame();  // textures made, layout settled
  std::vector<double> lTimes;
  lTimes.reserve(kFrames);
  for (auto lUnused : aState) {
    lBackend.RunFrame();
    lTimes.push_back(lBackend.LastFrameWork());
    aState.SetIterationTime(lBackend.LastFrameWork());
  }
  std::sort(lTimes.begin(), lTimes.end());
  const double lMedian = lTimes[lTimes.size() / 2] * 1000.0;
  aState.counters["median_ms"] = lMedian;
  aState.counters["p95_ms"] = lTimes[lTimes.size() * 95 / 100] * 1000.0;
  aState.SetLabel(lBackend.RendererName());
  std::printf("%s scene, %s renderer: median frame %.3f ms over %zu frames\n", aMainScene ? "main" : "test",
              lBackend.RendererName().c_str(), lMedian, lTimes.size());
  std::error_code lError;
  std::filesystem::remove_all(lData, lError);
}

BENCHMARK_CAPTURE(Frames, MainSceneOpenGl, true, "opengl")->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, MainSceneSoftware, true, "software")->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, TestSceneOpenGl, false, "opengl")->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int aArgc, char** aArgv) {
  const char* lDisplay = std::getenv("DISPLAY");
  if (lDisplay == nullptr || *lDisplay == '\0') {
    gServer = std::make_unique<test::XServer>(1280, 720);
    if (!gServer->IsRunning()) {
      std::fprintf(stderr, "no display and no Xvfb: %s\n", gServer->Error().c_str());
      return 1;
    }
  }
  benchmark::Initialize(&aArgc, aArgv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gServer.reset();
  return 0;
}
