// Renders a scene file to square PNG icons with the app's own canvas renderer, on a transparent
// background: `icon --scene FILE --content DIR OUT_FOLDER SIZE...` writes OUT_FOLDER/SIZE.png.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/desktop/CanvasRenderer.h"
#include "platform/desktop/OffscreenRenderer.h"
#include "platform/desktop/Picture.h"
#include "platform/device/Device.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/SceneLoader.h"

namespace {

constexpr const char* kUsage = "usage: icon --scene FILE --content DIR OUT_FOLDER SIZE...\n";

// Each size gets an engine and a scene of its own, so the scene is laid out for that size instead
// of being scaled from another. False means that no icon was written.
bool RenderIcon(const std::filesystem::path& aScene, const std::filesystem::path& aContent, int aSize,
                const std::filesystem::path& aFile) {
  platform::HeadlessBackend lBackend;
  platform::Engine& lEngine = lBackend.GetEngine();
  lEngine.SetContentFolder(aContent);
  // Set before the scene is loaded, so that it is laid out for the icon's size from its first
  // frame.
  platform::Services::Get<platform::Device>(lEngine).SetScreenSize(aSize, aSize);
  platform::SceneLoader lLoader(aContent);
  platform::LoadedScene lLoaded = lLoader.LoadFile(aScene);
  if (!lLoaded.Ok()) {
    for (const auto& lError : lLoaded.mErrors) platform::Log::Error(lError.ToString());
    return false;
  }
  lEngine.StartScene(std::move(lLoaded));
  // The scene needs to have run before it is drawn, so that its objects are started and placed.
  lBackend.RunFrames(2);
  platform::OffscreenRenderer lRenderer(aSize, aSize);
  if (!lRenderer.IsValid()) return false;
  // What the scene leaves undrawn stays transparent: an icon is not a square on the desktop.
  lRenderer.Renderer()->mClearColor = platform::Color{0.0f, 0.0f, 0.0f, 0.0f};
  lRenderer.Draw(lEngine);
  std::string lError;
  if (!platform::SavePng(aFile, lRenderer.Read(), lError)) {
    platform::Log::Error("icon: " + lError);
    return false;
  }
  return true;
}

}  // namespace

int main(int aArgc, char** aArgv) {
  std::vector<std::string> lArgs(aArgv + 1, aArgv + aArgc);
  std::filesystem::path lScene;
  std::filesystem::path lContent;
  std::vector<std::string> lRest;
  for (std::size_t lIndex = 0; lIndex < lArgs.size(); ++lIndex) {
    const std::string& lArg = lArgs[lIndex];
    // An option that comes last, with no value after it, falls through to the other arguments.
    if ((lArg == "--scene" || lArg == "--content") && lIndex + 1 < lArgs.size()) {
      std::filesystem::path& lTarget = lArg == "--scene" ? lScene : lContent;
      lTarget = lArgs[++lIndex];
    } else {
      lRest.push_back(lArgs[lIndex]);
    }
  }
  // The rest must hold the folder and at least one size. Exit 2 stands for a wrong command line, 1
  // for an icon that could not be made.
  if (lScene.empty() || lContent.empty() || lRest.size() < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::filesystem::path lOut = lRest[0];
  // Sizes are checked and drawn one by one: with "32 big", 32.png is written before "big" ends the
  // run.
  for (std::size_t lIndex = 1; lIndex < lRest.size(); ++lIndex) {
    char* lEnd = nullptr;
    const long lSize = std::strtol(lRest[lIndex].c_str(), &lEnd, 10);
    // Refuses text without digits, text after the digits as in "64px", and numbers out of range.
    if (lEnd == lRest[lIndex].c_str() || *lEnd != '\0' || lSize < 16 || lSize > 1024) {
      std::fprintf(stderr, "icon: size \"%s\": expected a number of pixels from 16 to 1024\n%s", lRest[lIndex].c_str(), kUsage);
      return 2;
    }
    if (!RenderIcon(lScene, lContent, static_cast<int>(lSize), lOut / (lRest[lIndex] + ".png"))) return 1;
  }
  return 0;
}
