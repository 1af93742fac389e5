#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/desktop/Picture.h"

namespace platform {

class CanvasRenderer;

// The canvas renderer on a software surface: the UI drawn without any display (screenshots of
// headless runs). Nothing of SDL's video subsystem is needed.
class OffscreenRenderer {
public:
  OffscreenRenderer(int aWidth, int aHeight);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  bool IsValid() const;
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  CanvasRenderer* Renderer() const { return mCanvas.get(); }

  // Draws the engine's UI (a new size first when the device's screen size changed).
  void Draw(const Engine& aEngine);
  // What the last Draw made.
  Picture Read() const;

private:
  struct Target;
  void Make(int aWidth, int aHeight);

  int mWidth = 0;
  int mHeight = 0;
  std::unique_ptr<Target> mTarget;
  std::unique_ptr<CanvasRenderer> mCanvas;
};

// Draws the UI offscreen at the end of frame aFrame (in its render stage) and writes it to a PNG
// file: `moneytales --headless --screenshot FILE --frames N`.
class ScreenshotSystem : public FrameSystem {
public:
  ScreenshotSystem(Engine& aEngine, std::filesystem::path aFile, std::int64_t aFrame);
  ~ScreenshotSystem() override;

  void RunStage(FrameStage aStage) override;
  bool IsWritten() const { return mWritten; }
  const std::filesystem::path& File() const { return mFile; }

private:
  Engine& mEngine;
  std::filesystem::path mFile;
  std::int64_t mFrame;
  bool mWritten = false;
};

}  // namespace platform
