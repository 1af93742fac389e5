#pragma once

#include <filesystem>
#include <memory>

#include "app/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/desktop/OffscreenRenderer.h"

namespace app {

// True when a window can be opened: the environment names an X11 or Wayland display.
bool HasDisplay();

// RunDesktop's status when no window could be opened (the reason is logged): the caller runs headless.
inline constexpr int kNoWindow = -1;

// Runs the app in a window (--size, default 1280 × 720, at most the screen) until the window is
// closed, or for --frames frames; --screenshot writes the picture of the last of them (of frame 600
// when no count is given). The exit status: 1 when the screenshot asked for was not written;
// kNoWindow when no window could be opened.
int RunDesktop(const CommandLine& aOptions, const std::filesystem::path& aContent);

// For a headless run of aFrames frames: the screen size of --size, and with --screenshot the UI of
// the last frame drawn offscreen into that PNG file. Keep what it returns while the frames run; with
// --screenshot, a null or one that IsWritten() not at the end means no screenshot was written.
std::unique_ptr<platform::ScreenshotSystem> PrepareHeadless(platform::Engine& aEngine, const CommandLine& aOptions, long aFrames);

}  // namespace app
