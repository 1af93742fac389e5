/*
 * Runs the app in a window, from opening it to the exit status, and sets up the screen size and
 * screenshot for a run without one. In the window the options are applied first, then the
 * automation, then the first scene, and a nonzero status from one of them ends the run before the
 * frame loop.
 */
#include "app/DesktopRun.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Automation.h"
#include "app/FirstScene.h"
#include "platform/core/Log.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/OffscreenRenderer.h"
#include "platform/device/Device.h"

namespace app {
namespace {
constexpr long kScreenshotFrameWithoutCount = 600;
}

bool HasDisplay() {
  // An empty variable counts as unset. Nothing is connected to here, so opening the window can
  // still fail.
  for (const char* lName : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* lValue = std::getenv(lName);
    if (lValue != nullptr && *lValue != '\0') return true;
  }
  return false;
}

int RunDesktop(const CommandLine& aOptions, const std::filesystem::path& aContent) {
  platform::DesktopBackend::Options lWindow;
  lWindow.mWidth = aOptions.mWidth;
  lWindow.mHeight = aOptions.mHeight;
  platform::DesktopBackend lBackend(lWindow);
  if (!lBackend.IsOpen()) return kNoWindow;
  platform::Engine& lEngine = lBackend.GetEngine();
  if (const int lStatus = ApplyOptions(lEngine, aOptions, aContent); lStatus != 0) return lStatus;
  std::unique_ptr<InputPlayer> lInput;
  if (const int lStatus = StartAutomation(lEngine, aOptions, aContent, lInput); lStatus != 0) return lStatus;
  if (const int lStatus = StartFirstScene(lEngine, aOptions, aContent); lStatus != 0) return lStatus;

  const long lFrames = aOptions.mFrames;
  // The frame to capture, counted from 1: the last one with a count (300 for --frames 300), else
  // frame 600, after which the run goes on. With --frames 0 the loop never runs and no capture is
  // requested.
  const long lShotFrame = !aOptions.mScreenshot ? -1 : lFrames >= 0 ? lFrames : kScreenshotFrameWithoutCount;
  long lRan = 0;
  while (lFrames < 0 || lRan < lFrames) {
    if (lRan + 1 == lShotFrame) lBackend.RequestCapture(*aOptions.mScreenshot);
    ++lRan;
    if (!lBackend.RunFrame()) break;
  }
  platform::Log::Info("moneytales: ran " + std::to_string(lRan) + " frames in a window, scene \"" + lEngine.SceneName() + "\"");
  // Also reached when the window is closed before the chosen frame, which makes the run fail with
  // status 1.
  if (lShotFrame >= 0 && !lBackend.CaptureSaved()) {
    platform::Log::Error("moneytales: no screenshot written to " + *aOptions.mScreenshot);
    return 1;
  }
  return 0;
}

std::unique_ptr<platform::ScreenshotSystem> PrepareHeadless(platform::Engine& aEngine, const CommandLine& aOptions, long aFrames) {
  platform::Services::Get<platform::Device>(aEngine).SetScreenSize(aOptions.mWidth, aOptions.mHeight);
  if (!aOptions.mScreenshot) return nullptr;
  // Refuses -1 (until quit) as well as 0. The caller gets null both here and when no screenshot
  // was asked for, so it has to look at mScreenshot to tell them apart.
  if (aFrames <= 0) {
    platform::Log::Error("moneytales: --screenshot needs at least one frame");
    return nullptr;
  }
  return std::make_unique<platform::ScreenshotSystem>(aEngine, *aOptions.mScreenshot, aFrames);
}

}  // namespace app
