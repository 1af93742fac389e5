#include "app/FirstScene.h"

#include <cstdio>
#include <string>

#include "catalogue/Library.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"

namespace app {

int ApplyOptions(platform::Engine& aEngine, const CommandLine& aOptions, const std::filesystem::path& aContent) {
  aEngine.SetContentFolder(aContent);
  std::string lError;
  if (!aOptions.ApplyTo(aEngine, aContent, lError)) {
    std::fprintf(stderr, "moneytales: %s\n", lError.c_str());
    return 2;
  }
  if (aOptions.mSeed) aEngine.GetRandom().Seed(*aOptions.mSeed);
  // The data folder is the app's now: what the main scene's library reads is read meanwhile (in a
  // real start, while the splash shows).
  Library::BeginStartReads(aEngine);
  return 0;
}

int StartFirstScene(platform::Engine& aEngine, const CommandLine& aOptions, const std::filesystem::path& aContent) {
  const std::filesystem::path lFile = aOptions.mScene ? std::filesystem::path(*aOptions.mScene) : aEngine.SceneFile("splash");
  platform::SceneLoader lLoader(aContent);
  platform::LoadedScene lScene = lLoader.LoadFile(lFile);
  if (!lScene.Ok()) {
    // Each error gets its own log line.
    for (const auto& lSceneError : lScene.mErrors) platform::Log::Error(lSceneError.ToString());
    platform::Log::Error("moneytales: the scene " + lFile.string() + " has errors and was not started");
    return 1;
  }
  aEngine.StartScene(std::move(lScene));
  return 0;
}

}  // namespace app
