// One frame of the income and expense runner (E05) in the app's main scene with 200 live objects,
// against the 16.7 ms of a 60 Hz frame: the median over 600 frames of the engine's frame alone
// (headless), with the canvas drawn by the software renderer offscreen, and in a real window with
// SDL's OpenGL renderer (on the display, else on an Xvfb server of its own).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "games/Game04.h"
#include "games/Game04_Object.h"
#include "games/framework/Game.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/desktop/CanvasRenderer.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/OffscreenRenderer.h"
#include "platform/device/Device.h"
#include "platform/headless/AvVideoProbe.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/RectTransform.h"
#include "shell/Main.h"
#include "support/XServer.h"

#ifndef MT_CONTENT_DIR
// The fallback is a relative path, so without the build's definition the program has to be started
// from the folder that holds content.
#define MT_CONTENT_DIR "content"
#endif

namespace {

// A quick run cuts this to 20 through bench::Frames.
constexpr int kFrames = 600;
constexpr int kObjects = 200;

// Set in main only when DISPLAY names no display, and held here so that the server stays up for
// the whole benchmark run.
std::unique_ptr<test::XServer> gServer;

// Loads the main scene, enters E05's runner and starts it with kObjects objects spread over the
// band, slow enough that none leaves within the measured frames. The figure is untagged, so that a
// touch does not take one away (its contacts are still found each frame).
bool StartRunner(platform::Engine& aEngine, const std::function<void()>& aFrame, std::string& aError) {
  aEngine.SetContentFolder(MT_CONTENT_DIR);
  // The three benchmarks share this one folder under the system's temporary directory, and nothing
  // here empties it between them.
  platform::Services::Get<platform::Device>(aEngine).SetPersistentDataPath(std::filesystem::temp_directory_path() / "moneytales-bench-runner");
  platform::SceneLoader lLoader(MT_CONTENT_DIR);
  platform::LoadedScene lScene = lLoader.LoadFile(aEngine.SceneFile("main"));
  if (!lScene.Ok()) {
    aError = lScene.ErrorText();
    return false;
  }
  aEngine.StartScene(std::move(lScene));
  // aFrame is the caller's way of running a frame: StepFrame headless, RunFrame in the window. One
  // frame runs before the runner and the Instance pointers are looked up.
  aFrame();
  platform::SceneObject* lObject = aEngine.FindObject("/Canvas/Game/Screen/Games/E05Runner");
  if (lObject == nullptr || !app::Game::Instance || !app::Main::Instance) {
    aError = "no runner in the main scene";
    return false;
  }
  auto* lRunner = lObject->GetComponent<app::Game04>();
  lRunner->mPlayer->GetObject().SetTag("Untagged");
  lRunner->mHasTimelimit = false;
  // Zero spawn times fill the band quickly. The loop below has no other end than reaching
  // kObjects, so it depends on them.
  lRunner->mMinSpawnTime = lRunner->mMaxSpawnTime = 0.0f;
  app::Game::Instance->Load("Run!", lObject);
  app::Main::Instance->ShowGame();
  app::Game::Instance->StartGame();
  while (static_cast<int>(lRunner->mObstacles.size()) < kObjects) aFrame();
  // Spawning is held off once the band is full, so that the number of objects stays put while
  // frames are timed. The next spawn time is pushed away as well, as it may already have been set
  // from the zero limits.
  lRunner->mMinSpawnTime = lRunner->mMaxSpawnTime = 1.0e6f;
  lRunner->mNextObstacleTime = 1.0e9f;
  for (std::size_t lIndex = 0; lIndex < lRunner->mObstacles.size(); ++lIndex) {
    auto& lItem = *lRunner->mObstacles[lIndex];
    lItem.mMoveSpeed = 30.0f;
    auto& lRect = platform::RectTransform::Of(lItem.GetObject());
    // Only x changes; each object keeps the height it was spawned at. With 200 objects, x runs
    // from 600 for the first to 600 + 7 × 199 = 1993 for the last.
    lRect.SetAnchoredPosition({600.0f + 7.0f * static_cast<float>(lIndex), lRect.AnchoredPosition().y});
  }
  for (int lFrame = 0; lFrame < 30; ++lFrame) aFrame();  // pictures made, layout settled
  return true;
}

// Takes seconds and reports milliseconds. It sorts the caller's vector in place, so the order of
// the frames is lost, and it needs at least one time, since it indexes without a check.
void Report(benchmark::State& aState, std::vector<double>& aTimes, const char* aWhat) {
  std::sort(aTimes.begin(), aTimes.end());
  const double lMedian = aTimes[aTimes.size() / 2] * 1000.0;
  aState.counters["median_ms"] = lMedian;
  // For 600 frames the median is entry 300 and this is entry 570. For the 20 of a quick run they
  // are entries 10 and 19, the latter being the slowest frame.
  aState.counters["p95_ms"] = aTimes[aTimes.size() * 95 / 100] * 1000.0;
  aState.counters["budget_ms"] = 1000.0 / 60.0;
  std::printf("runner, %d objects, %s: median frame %.3f ms, 95th percentile %.3f ms over %zu frames (budget 16.7 ms)\n", kObjects, aWhat,
              lMedian, aState.counters["p95_ms"].value, aTimes.size());
}

// The engine's frame headless, optionally with the canvas drawn offscreen afterwards.
void Headless(benchmark::State& aState, bool aDraw) {
  platform::Log::SetEcho(false);
  platform::HeadlessBackend lBackend;
  platform::Services::Get<platform::Device>(lBackend.GetEngine()).SetScreenSize(1280, 720);
  std::unique_ptr<platform::OffscreenRenderer> lRenderer;
  // Stays null for the engine-only case, which is how the timed loop knows whether to draw.
  if (aDraw) lRenderer = std::make_unique<platform::OffscreenRenderer>(1280, 720);
  std::string lError;
  // The frames run here to fill and settle the scene fall outside the timed loop, so they count in
  // none of the figures.
  if (!StartRunner(lBackend.GetEngine(), [&] { lBackend.StepFrame(); }, lError)) {
    aState.SkipWithError(lError.c_str());
    return;
  }
  std::vector<double> lTimes;
  lTimes.reserve(bench::Frames(kFrames));
  for (auto lUnused : aState) {
    const auto lStart = std::chrono::steady_clock::now();
    lBackend.StepFrame();
    if (lRenderer) lRenderer->Draw(lBackend.GetEngine());
    const double lSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
    lTimes.push_back(lSeconds);
    // UseManualTime makes the library report the time given here, so each iteration has to set
    // one.
    aState.SetIterationTime(lSeconds);
  }
  Report(aState, lTimes, aDraw ? "engine and offscreen drawing (software)" : "engine only (headless)");
}

// Same scene as Headless, but the times come from the backend's own measure of each frame's work
// instead of a clock around the call.
void Window(benchmark::State& aState) {
  platform::Log::SetEcho(false);
  platform::DesktopBackend::Options lOptions;
  lOptions.mWidth = 1280;
  lOptions.mHeight = 720;
  // With neither vsync nor pacing, frames follow one another without waiting for the display or
  // for a 60 Hz tick.
  lOptions.mVsync = false;
  lOptions.mPacing = false;
  lOptions.mVideoSound = false;
  lOptions.mRenderDriver = "opengl";
  platform::DesktopBackend lBackend(lOptions);
  if (!lBackend.IsOpen()) {
    aState.SkipWithError("no window");
    return;
  }
  std::string lError;
  if (!StartRunner(lBackend.GetEngine(), [&] { lBackend.RunFrame(); }, lError)) {
    aState.SkipWithError(lError.c_str());
    return;
  }
  std::vector<double> lTimes;
  lTimes.reserve(bench::Frames(kFrames));
  std::vector<double> lPresents;
  lPresents.reserve(bench::Frames(kFrames));
  for (auto lUnused : aState) {
    lBackend.RunFrame();
    lTimes.push_back(lBackend.LastFrameWork());
    lPresents.push_back(lBackend.LastPresentWork());
    aState.SetIterationTime(lBackend.LastFrameWork());
  }
  Report(aState, lTimes, ("a window, " + lBackend.RendererName() + " renderer").c_str());
  // Sorted apart from lTimes, so the median present and the median frame may belong to different
  // frames; subtracting one from the other gives no real frame's time.
  std::sort(lPresents.begin(), lPresents.end());
  aState.counters["present_median_ms"] = lPresents[lPresents.size() / 2] * 1000.0;
  std::printf("runner, %d objects, a window: presenting (the GPU's drawing, then the picture to the display) %.3f ms median, %.3f ms p95\n",
              kObjects, lPresents[lPresents.size() / 2] * 1000.0, lPresents[lPresents.size() * 95 / 100] * 1000.0);
  // Read once after the loop, not gathered frame by frame.
  const platform::CanvasRenderer& lCanvas = *lBackend.Renderer();
  aState.counters["geometry_calls"] = static_cast<double>(lCanvas.GeometryCalls());
  std::printf("runner, %d objects, a window: %zu graphics drawn in %zu geometry calls, from %zu textures\n", kObjects, lCanvas.DrawnCount(),
              lCanvas.GeometryCalls(), lCanvas.TextureCount());
}

// The fixed count keeps the library from searching for one of its own, so a minimum time flag has
// no effect. bench::Frames is called as the benchmarks are registered, before main, so
// MT_BENCH_QUICK has to be in the environment when the process starts.
BENCHMARK_CAPTURE(Headless, EngineOnly, false)->Iterations(bench::Frames(kFrames))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Headless, DrawnOffscreen, true)->Iterations(bench::Frames(kFrames))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Window)->Iterations(bench::Frames(kFrames))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int aArgc, char** aArgv) {
  const char* lDisplay = std::getenv("DISPLAY");
  // An empty DISPLAY counts as none. A server that fails to start only prints a message, and the
  // headless benchmarks still run.
  if (lDisplay == nullptr || *lDisplay == '\0') {
    gServer = std::make_unique<test::XServer>(1280, 720);
    if (!gServer->IsRunning()) std::fprintf(stderr, "no display and no Xvfb: the window is skipped (%s)\n", gServer->Error().c_str());
  }
  platform::VideoProbe::Set(&platform::ProbeVideo);  // as the app does at start-up
  // No defaults are passed, so each benchmark runs once unless the command line asks for
  // repetitions; the median is taken over frames, not over runs.
  bench::Initialize(aArgc, aArgv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The window's backend is local to its benchmark and already gone by now, so the server ends
  // after its client.
  gServer.reset();
  return 0;
}
