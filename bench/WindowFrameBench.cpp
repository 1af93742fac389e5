// Frames of scenes in a real window at 1280 × 720 (on the machine's display, else on an Xvfb server
// of its own), with SDL's OpenGL renderer and with its software renderer. Each reports the median
// and the 95th percentile of one frame's work (window events, the engine's frame with the canvas
// drawn, presenting; not the pacing wait) over 600 frames, and the median time of presenting alone
// (on a virtual X server that is the copy of the whole picture into it, the floor of any frame that
// shows something new):
//  - Drawn*: the app's main scene (its library screen) and the desktop tests' small scene, drawn whole
//    every frame, unpaced: what drawing a screen costs;
//  - Still*: the library screen as the app runs it, paced: a frame that changes nothing is not drawn
//    (also the share of one core that the process used over the 600 frames, 10 s);
//  - Video720p*: a 720p clip of 30 frames a second (made with ffmpeg into a temporary folder) playing
//    full screen under a title, paced as the app runs: also the frames that brought a new picture
//    (their whole work, and their work before presenting), the pictures shown a second, the clip's
//    frames that never reached the screen, and the frames mpv dropped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "desktop/TestScene.h"
#include "platform/core/Log.h"
#include "platform/desktop/CanvasRenderer.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/MpvPlayer.h"
#include "platform/device/Device.h"
#include "platform/headless/AvVideoProbe.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/SceneLoader.h"
#include "support/XServer.h"

#ifndef MT_CONTENT_DIR
#define MT_CONTENT_DIR "content"
#endif

namespace {

constexpr int kFrames = 600;
constexpr int kClipRate = 30;

std::unique_ptr<test::XServer> gServer;
std::filesystem::path gFolder;
std::filesystem::path gClip;

enum class Scene { Main, Test, Video };

// mpv players that tell the bench their dropped frames.
class CountingVideoBackend : public platform::VideoBackend {
public:
  std::unique_ptr<platform::VideoPlayback> CreatePlayback() override {
    auto lPlayer = std::make_unique<platform::MpvPlayer>(platform::MpvPlayer::Options{false});
    mLast = lPlayer.get();
    return lPlayer;
  }
  platform::MpvPlayer* mLast = nullptr;
};

std::string VideoScene() {
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "CanvasScaler", "mScaleMode": "ScaleWithScreenSize", "mReferenceResolution": [1280, 720]}], "children": [
    {"name": "Picture", "components": [
       {"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]},
       {"type": "Image", "mColor": "#000000"},
       {"type": "VideoPlayer", "mSource": "Url", "mUrl": ")" +
         gClip.string() + R"(", "mPlayOnAwake": true, "mLoop": true}]},
    {"name": "Title", "components": [
       {"type": "RectTransform", "mAnchorMin": [0, 1], "mAnchorMax": [1, 1], "mAnchoredPosition": [0, -40], "mSizeDelta": [0, 60]},
       {"type": "Text", "mText": "1 What is money? 🪙", "mFontSize": 36, "mColor": "#ffffff", "mAlignment": "MiddleCenter"}]}]}]})";
}

double ProcessCpuSeconds() {
  timespec lTime{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &lTime);
  return static_cast<double>(lTime.tv_sec) + static_cast<double>(lTime.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> aTimes, int aPercent) {
  std::sort(aTimes.begin(), aTimes.end());
  return aTimes[aTimes.size() * static_cast<std::size_t>(aPercent) / 100] * 1000.0;
}

void Frames(benchmark::State& aState, Scene aScene, const char* aDriver, bool aPaced) {
  platform::Log::SetEcho(false);
  platform::DesktopBackend::Options lOptions;
  lOptions.mWidth = 1280;
  lOptions.mHeight = 720;
  lOptions.mVsync = aPaced;
  lOptions.mPacing = aPaced;
  lOptions.mSound = false;
  lOptions.mVideo = false;
  lOptions.mRenderDriver = aDriver;
  platform::DesktopBackend lBackend(lOptions);
  if (!lBackend.IsOpen()) {
    aState.SkipWithError("no window");
    return;
  }
  platform::Engine& lEngine = lBackend.GetEngine();
  auto& lVideos = static_cast<CountingVideoBackend&>(platform::Services::Install<platform::VideoBackend>(lEngine, std::make_unique<CountingVideoBackend>()));
  lEngine.SetContentFolder(MT_CONTENT_DIR);
  const auto lData = gFolder / "data";
  platform::Services::Get<platform::Device>(lEngine).SetPersistentDataPath(lData);
  platform::SceneLoader lLoader(MT_CONTENT_DIR);
  platform::LoadedScene lScene = aScene == Scene::Main   ? lLoader.LoadFile(lEngine.SceneFile("main"))
                                 : aScene == Scene::Test ? lLoader.LoadText(desktoptest::Scene(false), "bench.json")
                                                         : lLoader.LoadText(VideoScene(), "video.json");
  if (!lScene.Ok()) {
    aState.SkipWithError(lScene.ErrorText().c_str());
    return;
  }
  lEngine.StartScene(std::move(lScene));
  for (int lFrame = 0; lFrame < 30; ++lFrame) lBackend.RunFrame();  // textures made, layout settled
  platform::VideoPlayer* lPlayer = nullptr;
  if (aScene == Scene::Video) {
    lPlayer = lEngine.FindObject("/Canvas/Picture")->GetComponent<platform::VideoPlayer>();
    for (int lFrame = 0; lFrame < 600 && !lPlayer->TargetTexture()->HasContents(); ++lFrame) lBackend.RunFrame();
    if (!lPlayer->TargetTexture()->HasContents()) {
      aState.SkipWithError("the clip does not play");
      return;
    }
  }
  // The clip's frames that came and went between two of the loop's (by their index).
  std::int64_t lLastIndex = -1;
  std::int64_t lMissed = 0;
  if (lPlayer != nullptr) {
    lPlayer->EventFrameReady.Subscribe([&](platform::VideoPlayer*, std::int64_t aIndex) {
      if (lLastIndex >= 0 && aIndex > lLastIndex + 1) lMissed += aIndex - lLastIndex - 1;
      lLastIndex = aIndex;
    });
  }
  const long lPresentedBefore = lBackend.PresentedFrames();
  std::uint64_t lSerial = lPlayer != nullptr ? lPlayer->TargetTexture()->Serial() : 0;
  std::vector<double> lTimes;
  std::vector<double> lPictureTimes;  // of the frames that brought a new picture of the clip
  std::vector<double> lPictureWork;   // the same frames' work before presenting
  std::vector<double> lPresents;  // presenting, in the frames that presented
  lTimes.reserve(bench::Frames(kFrames));
  // mpv counts its drops afresh when the clip starts again: the rises are added up.
  std::int64_t lDropped = 0;
  std::int64_t lDropCount = lVideos.mLast != nullptr ? lVideos.mLast->DroppedFrames() : 0;
  const double lStart = lBackend.GetClock().SecondsSinceStart();
  const double lCpuStart = ProcessCpuSeconds();
  bool lNudge = false;
  for (auto lUnused : aState) {
    // Drawn whole: a clear colour that changes every frame makes every frame a new picture.
    if (!aPaced) lBackend.Renderer()->mClearColor = {0.0f, 0.0f, (lNudge = !lNudge) ? 0.004f : 0.0f, 1.0f};
    lBackend.RunFrame();
    lTimes.push_back(lBackend.LastFrameWork());
    if (lBackend.LastPresentWork() > 0.0) lPresents.push_back(lBackend.LastPresentWork());
    aState.SetIterationTime(lBackend.LastFrameWork());
    if (lPlayer != nullptr && lPlayer->TargetTexture()->Serial() != lSerial) {
      lSerial = lPlayer->TargetTexture()->Serial();
      lPictureTimes.push_back(lBackend.LastFrameWork());
      lPictureWork.push_back(lBackend.LastFrameWork() - lBackend.LastPresentWork());
      const std::int64_t lCount = lVideos.mLast->DroppedFrames();
      lDropped += std::max<std::int64_t>(0, lCount - lDropCount);
      lDropCount = lCount;
    }
  }
  const double lSeconds = lBackend.GetClock().SecondsSinceStart() - lStart;
  // Every thread of the process (mpv's too), against the wall clock: paced, the share of one core.
  const double lCpuShare = (ProcessCpuSeconds() - lCpuStart) / lSeconds * 100.0;
  aState.counters["cpu_percent"] = lCpuShare;
  const double lMedian = Percentile(lTimes, 50);
  aState.counters["median_ms"] = lMedian;
  aState.counters["p95_ms"] = Percentile(lTimes, 95);
  aState.counters["presented"] = static_cast<double>(lBackend.PresentedFrames() - lPresentedBefore);
  const double lPresentMedian = lPresents.empty() ? 0.0 : Percentile(lPresents, 50);
  aState.counters["present_median_ms"] = lPresentMedian;
  std::string lVideoText;
  if (lPlayer != nullptr) {
    const double lPictures = static_cast<double>(lPictureTimes.size());
    aState.counters["pictures_a_second"] = lPictures / lSeconds;
    aState.counters["picture_median_ms"] = lPictureTimes.empty() ? 0.0 : Percentile(lPictureTimes, 50);
    aState.counters["picture_p95_ms"] = lPictureTimes.empty() ? 0.0 : Percentile(lPictureTimes, 95);
    aState.counters["picture_unpresented_median_ms"] = lPictureWork.empty() ? 0.0 : Percentile(lPictureWork, 50);
    aState.counters["missed"] = static_cast<double>(lMissed);
    aState.counters["mpv_dropped"] = static_cast<double>(lDropped);
    char lBuffer[320];
    std::snprintf(lBuffer, sizeof lBuffer,
                  "; frames with a new picture: median %.3f ms (%.3f ms before presenting), p95 %.3f ms; %.1f pictures a second "
                  "(clip: %d), %lld clip frames missed, %lld dropped by mpv",
                  aState.counters["picture_median_ms"].value, aState.counters["picture_unpresented_median_ms"].value,
                  aState.counters["picture_p95_ms"].value, lPictures / lSeconds, kClipRate,
                  static_cast<long long>(lMissed), static_cast<long long>(lDropped));
    lVideoText = lBuffer;
  }
  aState.SetLabel(lBackend.RendererName());
  const char* lNames[] = {"main scene", "test scene", "720p video"};
  std::printf("%s, %s renderer, %s: median frame %.3f ms, p95 %.3f ms over %zu frames in %.1f s, %ld presented (presenting: median %.3f ms), "
              "CPU %.1f %% of one core%s\n",
              lNames[static_cast<int>(aScene)], lBackend.RendererName().c_str(), aPaced ? "paced" : "drawn whole unpaced", lMedian,
              Percentile(lTimes, 95), lTimes.size(), lSeconds, lBackend.PresentedFrames() - lPresentedBefore, lPresentMedian, lCpuShare,
              lVideoText.c_str());
  std::error_code lError;
  std::filesystem::remove_all(lData, lError);
}

BENCHMARK_CAPTURE(Frames, DrawnMainSceneOpenGl, Scene::Main, "opengl", false)->Iterations(bench::Frames(kFrames))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, DrawnMainSceneSoftware, Scene::Main, "software", false)->Iterations(bench::Frames(kFrames))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, DrawnTestSceneOpenGl, Scene::Test, "opengl", false)->Iterations(bench::Frames(kFrames))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, StillLibraryOpenGl, Scene::Main, "opengl", true)->Iterations(bench::Frames(kFrames))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, StillLibrarySoftware, Scene::Main, "software", true)->Iterations(bench::Frames(kFrames))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, Video720pOpenGl, Scene::Video, "opengl", true)->Iterations(bench::Frames(kFrames))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frames, Video720pSoftware, Scene::Video, "software", true)->Iterations(bench::Frames(kFrames))->UseManualTime()->Unit(benchmark::kMillisecond);

bool MakeClip() {
  std::error_code lError;
  gFolder = std::filesystem::temp_directory_path() / ("moneytales-bench-window-" + std::to_string(getpid()));
  std::filesystem::create_directories(gFolder, lError);
  gClip = gFolder / "clip720.mp4";
  const std::string lCommand = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=" + std::to_string(kClipRate) +
                               " -t 12 -c:v libx264 -preset veryfast -pix_fmt yuv420p '" + gClip.string() + "'";
  return std::system(lCommand.c_str()) == 0 && std::filesystem::exists(gClip);
}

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
  if (!MakeClip()) {
    std::fprintf(stderr, "ffmpeg could not make the 720p clip in %s\n", gFolder.c_str());
    return 1;
  }
  platform::VideoProbe::Set(&platform::ProbeVideo);  // as the app does at start-up
  bench::Initialize(aArgc, aArgv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code lError;
  std::filesystem::remove_all(gFolder, lError);
  gServer.reset();
  return 0;
}
