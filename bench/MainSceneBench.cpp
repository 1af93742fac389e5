// The main scene as the app runs it headless (`moneytales --headless --scene content/scenes/main.json`:
// its four screens, every game and the fifteen episodes loaded, the library showing), against the
// 16.7 ms of a frame at 60 frames a second:
//  - BM_Frame/Library: one frame of the settled scene, the library showing;
//  - BM_Frame/GameE..: one frame with the game of that episode showing, a second after its start;
//  - BM_DrawnFrame/...: the same frames, each also drawn offscreen (1280 x 720, software);
//  - BM_FrameSavingTheLocalList/N: the frame in which a download is recorded
//    (Library::SetVideoUpToDate, as at the end of an episode's download) with a local list of N
//    entries, which asks for videos_local.xml to be saved; the list is written off the frame
//    (a temporary file, flushed to the disk, renamed over the list), each save waited for between
//    the frames timed.
// The data folder is made in the build tree (a disk, not a memory file system, as the app's is).
// Prints each median and its ratio to the budget.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/CommandLine.h"
#include "app/FirstScene.h"
#include "catalogue/Library.h"
#include "catalogue/VideoListXml.h"
#include "shell/Main.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/desktop/OffscreenRenderer.h"
#include "platform/device/Device.h"
#include "platform/headless/AvVideoProbe.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Describe.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;

// Runs a call inside the next frame, as a component of the scene would.
class FrameCall : public platform::Component {
public:
  std::function<void()> mCall;
  void OnFrame() override {
    if (!mCall) return;
    mCall();
    mCall = nullptr;
  }
};
MT_COMPONENT(FrameCall)

struct MainScene {
  std::filesystem::path mData;
  platform::HeadlessBackend mBackend;
  FrameCall* mCall = nullptr;

  MainScene() {
    platform::Log::SetEcho(false);
    platform::VideoProbe::Set(&platform::ProbeVideo);  // as the app does at start-up
    mData = std::filesystem::path(MT_BENCH_DATA_DIR) / ("main-scene-data-" + std::to_string(::getpid()));
    std::filesystem::remove_all(mData);
    std::filesystem::create_directories(mData);
    const std::vector<std::string> lArguments = {"--headless", "--scene", std::string(MT_CONTENT_DIR) + "/scenes/main.json",
                                                 "--data-dir", mData.string(), "--reachability", "none"};
    app::CommandLine lOptions;
    std::string lError;
    if (!app::CommandLine::Parse(lArguments, lOptions, lError) || app::ApplyOptions(mBackend.GetEngine(), lOptions, MT_CONTENT_DIR) != 0 ||
        (platform::Services::Get<platform::Device>(mBackend.GetEngine()).SetScreenSize(lOptions.mWidth, lOptions.mHeight), false) ||
        app::StartFirstScene(mBackend.GetEngine(), lOptions, MT_CONTENT_DIR) != 0) {
      std::fprintf(stderr, "the main scene did not start: %s\n", lError.c_str());
      std::filesystem::remove_all(mData);
      std::exit(1);
    }
    mBackend.RunFrames(600);  // ten seconds: loaded, shown, settled
    mCall = mBackend.GetEngine().CreateObject("BenchFrameCall")->AddComponent<FrameCall>();
    mBackend.StepFrame();
  }
  ~MainScene() { std::filesystem::remove_all(mData); }
};

MainScene& Scene() {
  static MainScene lScene;
  return lScene;
}

// Frames with a screen showing: the library (aEpisode < 0), or an episode's game started as a child
// starts it (the episode, then its game) and played for a second. aDrawn: each frame is also drawn
// offscreen at 1280 x 720 by the window's renderer, as the last frame of `--screenshot` is.
void Frames(benchmark::State& aState, int aEpisode, bool aDrawn) {
  MainScene& lScene = Scene();
  if (aEpisode < 0) {
    app::Main::Instance->ShowLibrary();
  } else {
    app::Main::Instance->ShowEpisode(aEpisode);
    app::Main::Instance->ShowGame();
  }
  lScene.mBackend.RunFrames(60);
  std::unique_ptr<platform::OffscreenRenderer> lRenderer;
  if (aDrawn) {
    lRenderer = std::make_unique<platform::OffscreenRenderer>(1280, 720);
    for (int lFrame = 0; lFrame < 10; ++lFrame) lRenderer->Draw(lScene.mBackend.GetEngine());  // its caches filled
  }
  for (auto _ : aState) {
    lScene.mBackend.StepFrame();
    if (lRenderer) lRenderer->Draw(lScene.mBackend.GetEngine());
  }
  app::Main::Instance->ShowLibrary();
  lScene.mBackend.RunFrames(60);
}

// aEntries: the local list's length (the fifteen episodes and others), as a device that has seen
// many versions and episodes would have it.
void FrameSavingTheLocalList(benchmark::State& aState, int aEntries) {
  MainScene& lScene = Scene();
  app::Library* lLibrary = app::Library::Instance.Get();
  if (lLibrary == nullptr || lLibrary->GetLocalVideoData("E02") == nullptr) {
    aState.SkipWithError("the main scene has no library with an entry E02");
    return;
  }
  app::VideoList& lList = lLibrary->mLocalVideoList;
  lList.videos.resize(15);
  for (int lIndex = 15; lIndex < aEntries; ++lIndex) {
    const std::string lId = "X" + std::to_string(lIndex);
    lList.videos.push_back(app::VideoData{lId, (lScene.mData / "data" / (lId + ".mp4")).string(), 1, 20});
  }
  lLibrary->SaveLocalVideos();
  lLibrary->WaitForSaves();
  // The online list offers a newer version of E02, whose download has just ended.
  app::VideoData lOnline = *lLibrary->GetLocalVideoData("E02");
  const std::string lFile = (lScene.mData / "data" / "E02.mp4").string();
  std::int32_t lVersion = 1;
  for (auto _ : aState) {
    aState.PauseTiming();
    lLibrary->WaitForSaves();  // each frame's save alone, not one of several written together
    lOnline.version = lVersion++;
    lLibrary->mOnlineVideoList.videos = {lOnline};
    lScene.mCall->mCall = [&] { lLibrary->SetVideoUpToDate("E02", lFile); };
    aState.ResumeTiming();
    lScene.mBackend.StepFrame();
  }
  lLibrary->WaitForSaves();
  const app::VideoListXml::ReadResult lSaved = app::VideoListXml::ReadFile(lLibrary->LocalVideoListPath());
  if (!lSaved.mOk || lSaved.mList != lLibrary->mLocalVideoList) aState.SkipWithError("the local list on disk is not the library's");
}



}  // namespace

int main(int aArgc, char** aArgv) {
  Scene();  // the episodes are known once it runs
  bench::InitializeRepeated(aArgc, aArgv);
  std::vector<std::string> lNames;
  for (const int lEntries : {15, 10000, 100000}) {
    lNames.push_back("BM_FrameSavingTheLocalList/" + std::to_string(lEntries));
    // A fixed count: between two frames timed, the save of a long list is waited for (tens of ms).
    benchmark::RegisterBenchmark(lNames.back().c_str(), [lEntries](benchmark::State& aState) { FrameSavingTheLocalList(aState, lEntries); })
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(40);
  }
  const auto lAdd = [&](const std::string& aScreen, int aEpisode) {
    for (const bool lDrawn : {false, true}) {
      lNames.push_back(std::string(lDrawn ? "BM_DrawnFrame/" : "BM_Frame/") + aScreen);
      auto* lBenchmark = benchmark::RegisterBenchmark(lNames.back().c_str(), [aEpisode, lDrawn](benchmark::State& aState) {
        Frames(aState, aEpisode, lDrawn);
      });
      lBenchmark->Unit(benchmark::kMicrosecond);
      if (lDrawn) lBenchmark->Repetitions(bench::Repetitions(3))->MinTime(bench::MinTime(0.2));  // a frame drawn in software takes tens of ms
    }
  };
  lAdd("Library", -1);
  const auto& lEpisodes = app::Library::Instance->mEpisodes;
  for (std::size_t lIndex = 0; lIndex < lEpisodes.size(); ++lIndex) {
    if (lEpisodes[lIndex] && lEpisodes[lIndex]->mGame) lAdd("Game" + lEpisodes[lIndex]->mId, static_cast<int>(lIndex));
  }
  bench::MedianReporter lReporter;
  benchmark::RunSpecifiedBenchmarks(&lReporter);
  for (const std::string& lName : lNames) {
    const double lTime = lReporter.Time(lName) / 1000.0;  // µs → ms
    if (lTime > 0.0) std::printf("%s: %.4f ms, ratio to the 16.7 ms budget %.2g\n", lName.c_str(), lTime, lTime / kBudgetMs);
  }
  benchmark::Shutdown();
  return 0;
}
