#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/Automation.h"
#include "app/CommandLine.h"
#include "app/ContentFolder.h"
#include "app/DesktopRun.h"
#include "app/FirstScene.h"
#include "platform/core/Log.h"
#include "platform/headless/AvVideoProbe.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneText.h"
#include "speech/SpokenTextList.h"
#include "speech/VoiceKey.h"

#ifndef MT_CONTENT_DIR
#define MT_CONTENT_DIR "content"
#endif

namespace {

void PrintTree(const platform::SceneObject& aObject) {
  std::puts(platform::scene_text::ObjectLine(aObject).c_str());
  for (std::size_t lIndex = 0; lIndex < aObject.ChildCount(); ++lIndex) PrintTree(*aObject.GetChild(lIndex));
}

int CheckScene(const std::string& aFile, const std::filesystem::path& aContent, bool aTree) {
  platform::SceneLoader lLoader(aContent);
  platform::LoadedScene lScene = lLoader.LoadFile(aFile);
  if (!lScene.Ok()) {
    std::fputs(lScene.ErrorText().c_str(), stdout);
    std::printf("%zu error%s\n", lScene.mErrors.size(), lScene.mErrors.size() == 1 ? "" : "s");
    return 1;
  }
  if (!aTree) {
    std::puts("ok");
    return 0;
  }
  for (const auto& lRoot : lScene.mRoots) PrintTree(*lRoot);
  return 0;
}

// Prints every text a child reads in the app's scenes (or in aScene), one a line: its voice file
// under the content folder, a tab, the words said. A first line "#voice", the espeak-ng voice, its
// words a minute and the Vorbis quality, says how they are voiced. scripts/make-voices makes the files from it.
int ListTexts(const std::optional<std::string>& aScene, const std::filesystem::path& aContent) {
  platform::SceneLoader lLoader(aContent);
  std::vector<std::filesystem::path> lFiles;
  if (aScene) {
    lFiles.push_back(*aScene);
  } else {
    // The scenes the app runs: the splash, then the main scene it loads.
    for (const char* lName : {"splash", "main"}) lFiles.push_back(aContent / "scenes" / (std::string(lName) + ".json"));
  }
  std::vector<platform::LoadedScene> lScenes;
  std::vector<const platform::SceneObject*> lRoots;
  for (const std::filesystem::path& lFile : lFiles) {
    lScenes.push_back(lLoader.LoadFile(lFile.string()));
    if (!lScenes.back().Ok()) {
      std::fputs(lScenes.back().ErrorText().c_str(), stderr);
      return 1;
    }
    for (const auto& lRoot : lScenes.back().mRoots) lRoots.push_back(lRoot.get());
  }
  std::printf("#voice\t%s\t%d\t%d\n", app::VoiceKey::kVoice, app::VoiceKey::kWordsPerMinute, app::VoiceKey::kQuality);
  for (const app::SpokenTextList::Entry& lEntry : app::SpokenTextList::Of(lRoots)) {
    std::printf("%s\t%s\n", lEntry.mFile.c_str(), lEntry.mSpoken.c_str());
  }
  return 0;
}

int RunHeadless(const app::CommandLine& aOptions, const std::filesystem::path& aContent) {
  platform::HeadlessBackend lBackend(aOptions.mStep);
  platform::Engine& lEngine = lBackend.GetEngine();
  const long lFrames = aOptions.mFrames < 0 ? 600 : aOptions.mFrames;
  if (const int lStatus = app::ApplyOptions(lEngine, aOptions, aContent); lStatus != 0) return lStatus;
  std::unique_ptr<app::InputPlayer> lInput;
  if (const int lStatus = app::StartAutomation(lEngine, aOptions, aContent, lInput); lStatus != 0) return lStatus;
  // The screen size is set before the scene starts: its components read it when they are created.
  const auto lScreenshot = app::PrepareHeadless(lEngine, aOptions, lFrames);
  if (const int lStatus = app::StartFirstScene(lEngine, aOptions, aContent); lStatus != 0) return lStatus;
  if (aOptions.mRealtime) {
    // Each frame waits for the wall clock, so that a run can talk to real servers in real time.
    const auto lStart = std::chrono::steady_clock::now();
    for (long lFrame = 1; lFrame <= lFrames; ++lFrame) {
      lBackend.StepFrame();
      std::this_thread::sleep_until(lStart + std::chrono::duration<double>(static_cast<double>(lFrame) * aOptions.mStep));
    }
  } else {
    lBackend.RunFrames(lFrames);
  }
  platform::Log::Info("moneytales: ran " + std::to_string(lFrames) + " frames headless, scene \"" + lEngine.SceneName() + "\"");
  if (aOptions.mScreenshot && !(lScreenshot && lScreenshot->IsWritten())) return 1;  // the reason is logged
  return 0;
}

bool WindowWanted(const app::CommandLine& aOptions) { return !aOptions.mHeadless && app::HasDisplay(); }
bool Always(const app::CommandLine&) { return true; }

// The backends the app runs on, tried in order as SDL tries its video drivers: the first that can
// run makes the engine and installs its own services (sound output, video players, input) on it.
struct Backend {
  const char* mName;
  bool (*mCanRun)(const app::CommandLine& aOptions);
  int (*mRun)(const app::CommandLine& aOptions, const std::filesystem::path& aContent);
};
constexpr Backend kBackends[] = {
    {"desktop", WindowWanted, app::RunDesktop},
    {"headless", Always, RunHeadless},
};

}  // namespace

int main(int aArgc, char** aArgv) {
  std::vector<std::string> lArgs(aArgv + 1, aArgv + aArgc);
  app::CommandLine lOptions;
  std::string lError;
  if (!app::CommandLine::Parse(lArgs, lOptions, lError)) {
    std::fprintf(stderr, "moneytales: %s\n%s", lError.c_str(), app::CommandLine::Usage().c_str());
    return 2;
  }
  if (lOptions.mHelp) {
    std::fputs(app::CommandLine::Usage().c_str(), stdout);
    return 0;
  }
  const std::filesystem::path lContent = app::ContentFolder(lOptions.mContent, app::ExecutablePath(), MT_CONTENT_DIR);
  // Video clips in scenes are read for their frame count and rate, whichever backend plays them.
  platform::VideoProbe::Set(&platform::ProbeVideo);
  if (lOptions.mCheckScene) return CheckScene(*lOptions.mCheckScene, lContent, lOptions.mTree);
  if (lOptions.mListTexts) return ListTexts(lOptions.mScene, lContent);
  for (const Backend& lBackend : kBackends) {
    if (!lBackend.mCanRun(lOptions)) {
      if (!lOptions.mHeadless && &lBackend == &kBackends[0]) platform::Log::Info("moneytales: no display; running headless");
      continue;
    }
    const int lStatus = lBackend.mRun(lOptions, lContent);
    if (lStatus != app::kNoWindow) return lStatus;
    platform::Log::Info("moneytales: no window could be opened; running headless");
  }
  return 1;
}
