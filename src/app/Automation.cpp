/*
 * Opens the trace first, then loads the input script and checks its paths against the scenes, and
 * only then builds the player, so aPlayer is left untouched on failure. Without --input the work
 * ends after the trace step. Problems go to stderr and give status 2.
 */
#include "app/Automation.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/device/Trace.h"
#include "platform/scene/SceneLoader.h"

namespace app {

int StartAutomation(platform::Engine& aEngine, const CommandLine& aOptions, const std::filesystem::path& aContent,
                    std::unique_ptr<InputPlayer>& aPlayer) {
  if (aOptions.mTrace) {
    std::string lError;
    if (!platform::Trace::Open(*aOptions.mTrace, lError)) {
      std::fprintf(stderr, "moneytales: --trace: %s\n", lError.c_str());
      return 2;
    }
  }
  if (!aOptions.mInput) return 0;
  InputScript lScript;
  std::string lError;
  if (!lScript.Load(*aOptions.mInput, lError)) {
    std::fprintf(stderr, "moneytales: --input: %s\n", lError.c_str());
    return 2;
  }
  // The scenes a run may show: the first one and those loaded by name from the scene folder.
  std::vector<std::filesystem::path> lFiles{aOptions.mScene ? std::filesystem::path(*aOptions.mScene) : aEngine.SceneFile("splash")};
  std::error_code lListError;
  // With the error code, a missing folder gives an empty loop instead of an exception, and only
  // the first scene is checked. Subfolders are not entered.
  for (const auto& lEntry : std::filesystem::directory_iterator(aContent / "scenes", lListError)) {
    if (lEntry.path().extension() == ".json" && std::find(lFiles.begin(), lFiles.end(), lEntry.path()) == lFiles.end()) {
      lFiles.push_back(lEntry.path());
    }
  }
  std::vector<platform::LoadedScene> lScenes;
  // These are plain pointers to objects that lScenes owns, so lScenes has to live until CheckPaths
  // is done.
  std::vector<const platform::SceneObject*> lRoots;
  platform::SceneLoader lLoader(aContent);
  for (const auto& lFile : lFiles) {
    lScenes.push_back(lLoader.LoadFile(lFile));
    for (const auto& lRoot : lScenes.back().mRoots) lRoots.push_back(lRoot.get());
  }
  if (!lScript.CheckPaths(lRoots, lError)) {
    std::fprintf(stderr, "moneytales: --input: %s\n", lError.c_str());
    return 2;
  }
  aPlayer = std::make_unique<InputPlayer>(aEngine, std::move(lScript));
  return 0;
}

}  // namespace app
