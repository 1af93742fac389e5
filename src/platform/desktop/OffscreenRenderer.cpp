/*
 * Draws an engine's UI with SDL's software renderer into a surface in memory and copies the pixels
 * out as a Picture. Make() builds the surface, its renderer and the canvas as one set; Draw()
 * rebuilds the set when the screen size differs, and Read() returns an empty Picture while the set
 * is incomplete. ScreenshotSystem runs this path for one chosen frame and saves the result as a
 * PNG.
 */
#include "platform/desktop/OffscreenRenderer.h"

#include <SDL.h>

#include <cstring>

#include "platform/core/Log.h"
#include "platform/desktop/CanvasRenderer.h"
#include "platform/device/Device.h"

namespace platform {
namespace {
struct ScreenSize {
  int mWidth = Device::kDefaultScreenWidth;
  int mHeight = Device::kDefaultScreenHeight;
};
// The engine's own device's, the default size when it has none yet.
ScreenSize ScreenSizeOf(const Engine& aEngine) {
  const Device* lDevice = Services::Find<Device>(&aEngine);
  return lDevice != nullptr ? ScreenSize{lDevice->ScreenWidth(), lDevice->ScreenHeight()} : ScreenSize{};
}
}  // namespace


// Owns the surface and the renderer drawing into it, so the renderer is destroyed first.
struct OffscreenRenderer::Target {
  SDL_Surface* mSurface = nullptr;
  SDL_Renderer* mRenderer = nullptr;
  ~Target() {
    if (mRenderer != nullptr) SDL_DestroyRenderer(mRenderer);
    if (mSurface != nullptr) SDL_FreeSurface(mSurface);
  }
};

OffscreenRenderer::OffscreenRenderer(int aWidth, int aHeight) { Make(aWidth, aHeight); }

OffscreenRenderer::~OffscreenRenderer() {
  // The canvas was built on mTarget's renderer, so it goes first; Make() keeps the same order.
  mCanvas.reset();
  mTarget.reset();
}

bool OffscreenRenderer::IsValid() const { return mTarget && mTarget->mRenderer != nullptr && mCanvas; }

void OffscreenRenderer::Make(int aWidth, int aHeight) {
  mCanvas.reset();
  mTarget = std::make_unique<Target>();
  mWidth = aWidth;
  mHeight = aHeight;
  // The size is already stored, so a later Draw() at the same bad size skips Make() and does not
  // log again.
  if (aWidth <= 0 || aHeight <= 0) {
    Log::Error("OffscreenRenderer: no picture of " + std::to_string(aWidth) + "x" + std::to_string(aHeight) + " pixels");
    return;
  }
  mTarget->mSurface = SDL_CreateRGBSurfaceWithFormat(0, aWidth, aHeight, 32, SDL_PIXELFORMAT_RGBA32);
  if (mTarget->mSurface != nullptr) mTarget->mRenderer = SDL_CreateSoftwareRenderer(mTarget->mSurface);
  if (mTarget->mRenderer == nullptr) {
    Log::Error(std::string("OffscreenRenderer: no software renderer: ") + SDL_GetError());
    return;
  }
  mCanvas = std::make_unique<CanvasRenderer>(mTarget->mRenderer);
}

void OffscreenRenderer::Draw(const Engine& aEngine) {
  const ScreenSize lScreen = ScreenSizeOf(aEngine);
  if (lScreen.mWidth != mWidth || lScreen.mHeight != mHeight) Make(lScreen.mWidth, lScreen.mHeight);
  if (!IsValid()) return;
  mCanvas->Draw(aEngine);
  // Flushes any queued drawing into the surface, where Read() takes the pixels from.
  SDL_RenderPresent(mTarget->mRenderer);
}

Picture OffscreenRenderer::Read() const {
  if (!IsValid()) return Picture();
  return PictureOfSurface(mTarget->mSurface);
}

ScreenshotSystem::ScreenshotSystem(Engine& aEngine, std::filesystem::path aFile, std::int64_t aFrame)
    : mEngine(aEngine), mFile(std::move(aFile)), mFrame(aFrame) {
  mEngine.AddSystem(this);
}

ScreenshotSystem::~ScreenshotSystem() { mEngine.RemoveSystem(this); }

void ScreenshotSystem::RunStage(FrameStage aStage) {
  // mWritten stops a second picture at the same frame count; it stays false after a failure.
  if (aStage != FrameStage::Render || mWritten || mEngine.FrameCount() != mFrame) return;
  const ScreenSize lScreen = ScreenSizeOf(mEngine);
  OffscreenRenderer lRenderer(lScreen.mWidth, lScreen.mHeight);
  lRenderer.Draw(mEngine);
  std::string lError;
  // SavePng() is not called without a valid renderer, so lError is then empty and the log names
  // the renderer instead.
  if (!lRenderer.IsValid() || !SavePng(mFile, lRenderer.Read(), lError)) {
    Log::Error("ScreenshotSystem: no screenshot: " + (lError.empty() ? std::string("no renderer") : lError));
    return;
  }
  mWritten = true;
  Log::Info("screenshot of frame " + std::to_string(mFrame) + " written to " + mFile.string());
}

}  // namespace platform
