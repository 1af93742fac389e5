#include "platform/desktop/DesktopBackend.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"
#include "platform/desktop/CanvasRenderer.h"
#include "platform/desktop/MixerAudioDevice.h"
#include "platform/desktop/MpvVideoBackend.h"
#include "platform/device/Device.h"
#include "platform/device/Input.h"

namespace platform {
namespace {

constexpr double kMaxDelta = 1.0 / 3.0;     // a longer stall counts as this much frame time
constexpr double kFallbackRate = 60.0;      // the frame rate's cap, and the rate of an unknown display
constexpr int kIconPixels = 128;

// The machine's keys that stand for the app's keys.
bool KeyOf(SDL_Scancode aCode, Key& aKey) {
  switch (aCode) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      aKey = Key::Back;
      return true;
    case SDL_SCANCODE_F3:
      aKey = Key::F3;
      return true;
    default:
      return false;
  }
}

int ButtonIndex(Uint8 aButton) {
  switch (aButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

struct DesktopBackend::Sdl {
  bool mVideoInit = false;
  SDL_Window* mWindow = nullptr;
  SDL_Renderer* mRenderer = nullptr;

  ~Sdl() {
    if (mRenderer != nullptr) SDL_DestroyRenderer(mRenderer);
    if (mWindow != nullptr) SDL_DestroyWindow(mWindow);
    if (mVideoInit) {
      SDL_EnableScreenSaver();
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  }
};

DesktopBackend::DesktopBackend() : DesktopBackend(Options{}) {}

DesktopBackend::DesktopBackend(Options aOptions) : mOptions(std::move(aOptions)), mSdl(std::make_unique<Sdl>()) {
  mEngine = std::make_unique<Engine>(mClock);
  mEngine->AddSystem(this);

  // Touches are handled as touches, the mouse as the mouse: no events made up from the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A click on a window without focus still counts (a child's first tap).
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A phone's back key comes to the app as a key (SDL_SCANCODE_AC_BACK) instead of closing it.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("DesktopBackend: no video: ") + SDL_GetError());
    return;
  }
  mSdl->mVideoInit = true;
  // With no display to talk to (a stale DISPLAY), SDL falls back to drivers that draw nowhere: a
  // window no one would see.
  const std::string lDriver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  const char* lAsked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((lDriver == "offscreen" || lDriver == "dummy") && (lAsked == nullptr || std::strstr(lAsked, lDriver.c_str()) == nullptr)) {
    const char* lDisplay = std::getenv("DISPLAY");
    Log::Error("DesktopBackend: no display could be opened" +
               (lDisplay != nullptr && *lDisplay != '\0' ? " (DISPLAY=" + std::string(lDisplay) + " does not answer)" : std::string()));
    return;
  }
  int lWidth = std::max(1, mOptions.mWidth);
  int lHeight = std::max(1, mOptions.mHeight);
  // A window larger than the screen would open with its bottom and its controls out of reach.
  SDL_Rect lUsable{};
  if (SDL_GetDisplayUsableBounds(0, &lUsable) == 0 && lUsable.w > 0 && lUsable.h > 0 && (lWidth > lUsable.w || lHeight > lUsable.h)) {
    const std::string lAsked = std::to_string(lWidth) + "x" + std::to_string(lHeight);
    lWidth = std::min(lWidth, lUsable.w);
    lHeight = std::min(lHeight, lUsable.h);
    Log::Info("DesktopBackend: a window of " + lAsked + " is larger than the screen; it opens at " + std::to_string(lWidth) + "x" +
              std::to_string(lHeight));
  }
  mSdl->mWindow = SDL_CreateWindow(mOptions.mTitle.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, lWidth, lHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  if (mSdl->mWindow == nullptr) {
    Log::Error(std::string("DesktopBackend: no window: ") + SDL_GetError());
    return;
  }
  // SDL batches its draw calls by default only when it chose the driver itself: asked for one, it
  // would send each call on its own.
  if (!mOptions.mRenderDriver.empty()) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, mOptions.mRenderDriver.c_str());
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  }
  const Uint32 lFlags = SDL_RENDERER_ACCELERATED | (mOptions.mVsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
  mSdl->mRenderer = SDL_CreateRenderer(mSdl->mWindow, -1, lFlags);
  if (mSdl->mRenderer == nullptr) {
    Log::Info(std::string("DesktopBackend: no accelerated renderer (") + SDL_GetError() + "), drawing in software");
    mSdl->mRenderer = SDL_CreateRenderer(mSdl->mWindow, -1, SDL_RENDERER_SOFTWARE);
  }
  if (mSdl->mRenderer == nullptr) {
    Log::Error(std::string("DesktopBackend: no renderer: ") + SDL_GetError());
    return;
  }
  SDL_RendererInfo lInfo{};
  SDL_GetRendererInfo(mSdl->mRenderer, &lInfo);
  mVsync = (lInfo.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_DisplayMode lMode{};
  const int lDisplay = SDL_GetWindowDisplayIndex(mSdl->mWindow);
  if (lDisplay >= 0 && SDL_GetCurrentDisplayMode(lDisplay, &lMode) == 0 && lMode.refresh_rate > 0) mRefreshRate = lMode.refresh_rate;
  SDL_DisableScreenSaver();
  mCanvas = std::make_unique<CanvasRenderer>(mSdl->mRenderer);
  if (!mOptions.mIcon.empty()) {
    if (SDL_Surface* lIcon = mCanvas->EmojiPicture(mOptions.mIcon, kIconPixels)) {
      SDL_SetWindowIcon(mSdl->mWindow, lIcon);
      SDL_FreeSurface(lIcon);
    }
  }

  Services::Get<Input>(*mEngine);  // made now, so that it runs in the frame stages from the first frame
  Device& lDevice = Services::Get<Device>(*mEngine);
  lDevice.mOpenUrlHandler = [this](const std::string& aUrl) { OpenUrl(aUrl); };
  lDevice.mApplySleepTimeout = [](int aTimeout) {
    if (aTimeout == Device::kSleepNever) {
      SDL_DisableScreenSaver();
    } else {
      SDL_EnableScreenSaver();
    }
  };
  UpdateScreenSize();
  if (mOptions.mSound) Services::Install<AudioDevice>(*mEngine, std::make_unique<MixerAudioDevice>());
  if (mOptions.mVideo) Services::Install<VideoBackend>(*mEngine, std::make_unique<MpvVideoBackend>(mOptions.mVideoSound));
  Log::Info("DesktopBackend: window " + std::to_string(mPixelWidth) + "x" + std::to_string(mPixelHeight) + ", " + RendererName() +
            (mVsync ? ", vsync" : ", no vsync") + " at " + std::to_string(static_cast<int>(mRefreshRate)) + " Hz");
}

DesktopBackend::~DesktopBackend() {
  // The scene and the services (sounds, videos) go before the window and its textures.
  if (mEngine) mEngine->RemoveSystem(this);
  mEngine.reset();
  mCanvas.reset();
  mSdl.reset();
}

bool DesktopBackend::IsOpen() const { return mSdl && mSdl->mRenderer != nullptr; }

std::string DesktopBackend::RendererName() const {
  if (!IsOpen()) return "none";
  SDL_RendererInfo lInfo{};
  SDL_GetRendererInfo(mSdl->mRenderer, &lInfo);
  return lInfo.name != nullptr ? lInfo.name : "unknown";
}

void DesktopBackend::UpdateScreenSize() {
  if (!IsOpen()) return;
  int lWidth = 0;
  int lHeight = 0;
  SDL_GetRendererOutputSize(mSdl->mRenderer, &lWidth, &lHeight);
  if (lWidth <= 0 || lHeight <= 0) return;
  mPixelWidth = lWidth;
  mPixelHeight = lHeight;
  Services::Get<Device>(*mEngine).SetScreenSize(lWidth, lHeight);
}

Vector2 DesktopBackend::ToScreen(float aWindowX, float aWindowY) const {
  int lWindowWidth = 0;
  int lWindowHeight = 0;
  SDL_GetWindowSize(mSdl->mWindow, &lWindowWidth, &lWindowHeight);
  const float lScaleX = lWindowWidth > 0 ? static_cast<float>(mPixelWidth) / static_cast<float>(lWindowWidth) : 1.0f;
  const float lScaleY = lWindowHeight > 0 ? static_cast<float>(mPixelHeight) / static_cast<float>(lWindowHeight) : 1.0f;
  // The centre of the pixel, with y up from the bottom.
  return {(aWindowX + 0.5f) * lScaleX, static_cast<float>(mPixelHeight) - (aWindowY + 0.5f) * lScaleY};
}

int DesktopBackend::FingerIdFor(std::int64_t aSdlFinger, bool aCreate) {
  for (const auto& [lSdl, lId] : mFingers) {
    if (lSdl == aSdlFinger) return lId;
  }
  if (!aCreate) return -1;
  int lId = 1;
  while (std::any_of(mFingers.begin(), mFingers.end(), [&](const auto& aEntry) { return aEntry.second == lId; })) ++lId;
  mFingers.emplace_back(aSdlFinger, lId);
  return lId;
}

void DesktopBackend::HandleEvents() {
  Input& lInput = Services::Get<Input>(*mEngine);
  SDL_Event lEvent;
  while (SDL_PollEvent(&lEvent) != 0) {
    switch (lEvent.type) {
      case SDL_QUIT:
        mQuit = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        mCanvas->ForgetTextures();
        mRedraw = true;
        break;
      case SDL_WINDOWEVENT:
        if (lEvent.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || lEvent.window.event == SDL_WINDOWEVENT_RESIZED) {
          UpdateScreenSize();
          mRedraw = true;
        } else if (lEvent.window.event == SDL_WINDOWEVENT_EXPOSED || lEvent.window.event == SDL_WINDOWEVENT_SHOWN ||
                   lEvent.window.event == SDL_WINDOWEVENT_RESTORED) {
          mRedraw = true;
        } else if (lEvent.window.event == SDL_WINDOWEVENT_CLOSE) {
          mQuit = true;
        }
        break;
      case SDL_MOUSEMOTION: {
        if (lEvent.motion.which == SDL_TOUCH_MOUSEID) break;
        const Vector2 lPosition = ToScreen(static_cast<float>(lEvent.motion.x), static_cast<float>(lEvent.motion.y));
        lInput.MovePointer(lPosition);
        if (mMouseTouch) lInput.MoveTouch(kMouseFinger, lPosition);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (lEvent.button.which == SDL_TOUCH_MOUSEID) break;
        const int lButton = ButtonIndex(lEvent.button.button);
        if (lButton < 0) break;
        const bool lDown = lEvent.type == SDL_MOUSEBUTTONDOWN;
        const Vector2 lPosition = ToScreen(static_cast<float>(lEvent.button.x), static_cast<float>(lEvent.button.y));
        lInput.MovePointer(lPosition);
        lInput.SetPointerButton(lButton, lDown);
        if (lButton != 0) break;
        if (lDown && !mMouseTouch) {
          mMouseTouch = true;
          lInput.PressTouch(kMouseFinger, lPosition);
        } else if (!lDown && mMouseTouch) {
          mMouseTouch = false;
          lInput.MoveTouch(kMouseFinger, lPosition);
          lInput.ReleaseTouch(kMouseFinger);
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Key lKey{};
        // Held keys repeat their press: only the first counts.
        if (lEvent.key.repeat != 0 || !KeyOf(lEvent.key.keysym.scancode, lKey)) break;
        if (lEvent.type == SDL_KEYDOWN) {
          lInput.PressKey(lKey);
        } else {
          lInput.ReleaseKey(lKey);
        }
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const Vector2 lPosition{lEvent.tfinger.x * static_cast<float>(mPixelWidth),
                                (1.0f - lEvent.tfinger.y) * static_cast<float>(mPixelHeight)};
        const int lId = FingerIdFor(lEvent.tfinger.fingerId, lEvent.type == SDL_FINGERDOWN);
        if (lId < 0) break;
        if (lEvent.type == SDL_FINGERDOWN) {
          lInput.PressTouch(lId, lPosition);
        } else if (lEvent.type == SDL_FINGERMOTION) {
          lInput.MoveTouch(lId, lPosition);
        } else {
          lInput.MoveTouch(lId, lPosition);
          lInput.ReleaseTouch(lId);
          std::erase_if(mFingers, [&](const auto& aEntry) { return aEntry.second == lId; });
        }
        break;
      }
      default:
        break;
    }
  }
}

#if defined(__linux__) && !defined(__ANDROID__)
// SDL_OpenURL says yes here as soon as it has started xdg-open, whether or not a browser opens; the
// backend runs xdg-open itself and hears how it ends (see WatchBrowsers).
void DesktopBackend::OpenUrl(const std::string& aUrl) {
  pid_t lPid = -1;
  char lProgram[] = "xdg-open";
  std::string lUrl = aUrl;
  char* lArguments[] = {lProgram, lUrl.data(), nullptr};
  if (const int lError = posix_spawnp(&lPid, lProgram, nullptr, nullptr, lArguments, environ); lError != 0) {
    Log::Error("Device.OpenUrl(): no browser opens " + aUrl + ": xdg-open cannot be run (" + std::strerror(lError) + ")");
    return;
  }
  mBrowsers.emplace_back(lPid, aUrl);
}

void DesktopBackend::WatchBrowsers() {
  std::erase_if(mBrowsers, [](const std::pair<int, std::string>& aBrowser) {
    int lStatus = 0;
    const pid_t lDone = waitpid(aBrowser.first, &lStatus, WNOHANG);
    if (lDone == 0) return false;  // still opening (or it is the browser itself, running)
    if (lDone < 0) return true;
    if (WIFEXITED(lStatus) && WEXITSTATUS(lStatus) == 0) return true;
    const std::string lHow = WIFEXITED(lStatus) ? "exited with " + std::to_string(WEXITSTATUS(lStatus)) : "was stopped by a signal";
    Log::Error("Device.OpenUrl(): no browser opened " + aBrowser.second + " (xdg-open " + lHow + ")");
    return true;
  });
}
#else
void DesktopBackend::OpenUrl(const std::string& aUrl) {
  if (SDL_OpenURL(aUrl.c_str()) != 0) Log::Error("Device.OpenUrl(): no browser opens " + aUrl + ": " + SDL_GetError());
}

void DesktopBackend::WatchBrowsers() {}
#endif

void DesktopBackend::RunStage(FrameStage aStage) {
  if (aStage != FrameStage::Render || !IsOpen()) return;
  // A capture reads the picture, and an exposed window has lost it.
  if (mCaptureNext || mRedraw) {
    mCanvas->Draw(*mEngine);
    mDrawn = true;
  } else {
    mDrawn = mCanvas->DrawChanges(*mEngine);
  }
  mRedraw = false;
}

bool DesktopBackend::RunFrame() {
  if (!IsOpen()) return false;
  const double lStart = mClock.SecondsSinceStart();
  const double lDelta = mLastFrameStart < 0.0 ? 1.0 / mRefreshRate : std::min(lStart - mLastFrameStart, kMaxDelta);
  mLastFrameStart = lStart;
  HandleEvents();
  if (!mBrowsers.empty()) WatchBrowsers();
  mDrawn = false;
  mEngine->RunFrame(lDelta);
  if (mCaptureNext) Capture();
  // A frame that changed nothing is not presented: the window keeps showing the last picture.
  const double lPresentStart = mClock.SecondsSinceStart();
  if (mDrawn) {
    SDL_RenderPresent(mSdl->mRenderer);
    ++mPresented;
  }
  const double lEnd = mClock.SecondsSinceStart();
  mLastPresent = mDrawn ? lEnd - lPresentStart : 0.0;
  mLastWork = lEnd - lStart;
  if (mOptions.mPacing) Pace(lStart);
  return !mQuit;
}

long DesktopBackend::Run(long aMaxFrames) {
  long lFrames = 0;
  while (!mQuit && (aMaxFrames < 0 || lFrames < aMaxFrames)) {
    ++lFrames;
    if (!RunFrame()) break;
  }
  return lFrames;
}

void DesktopBackend::Pace(double aFrameStart) {
  // Frames follow deadlines one period apart, whether presenting waited for the display or not: a
  // driver may say it waits and not do it (no display at all, as under a virtual X server), a slow
  // present is no sign of a wait, and a frame that was not presented did not wait at all. Where
  // presenting does wait, it brings the frame to its deadline and the wait here is short or none.
  const double lNow = mClock.SecondsSinceStart();
  const double lPeriod = 1.0 / std::min(mRefreshRate, kFallbackRate);
  // Deadlines follow one another so that the rate holds on average; far behind, they start again.
  mNextDeadline = mNextDeadline <= 0.0 ? aFrameStart + lPeriod : mNextDeadline + lPeriod;
  if (lNow > mNextDeadline + lPeriod) mNextDeadline = lNow;
  if (mNextDeadline > lNow) std::this_thread::sleep_for(std::chrono::duration<double>(mNextDeadline - lNow));
}

void DesktopBackend::RequestCapture(std::filesystem::path aFile) {
  mCaptureNext = true;
  mCaptureFile = std::move(aFile);
  mCaptureSaved = false;
}

void DesktopBackend::Capture() {
  mCaptureNext = false;
  mCapture = {};
  mCapture.mWidth = mPixelWidth;
  mCapture.mHeight = mPixelHeight;
  mCapture.mRgba.resize(static_cast<std::size_t>(mPixelWidth) * static_cast<std::size_t>(mPixelHeight) * 4);
  // Read before presenting: afterwards the back buffer holds nothing defined. The area is the
  // buffer's, so that a drawable that has grown since its size was read cannot overrun it.
  const SDL_Rect lArea{0, 0, mPixelWidth, mPixelHeight};
  if (SDL_RenderReadPixels(mSdl->mRenderer, &lArea, SDL_PIXELFORMAT_RGBA32, mCapture.mRgba.data(), mPixelWidth * 4) != 0) {
    Log::Error(std::string("DesktopBackend.RequestCapture(): cannot read the picture: ") + SDL_GetError());
    mCapture = {};
    return;
  }
  if (mCaptureFile.empty()) return;
  std::string lError;
  if (SavePng(mCaptureFile, mCapture, lError)) {
    mCaptureSaved = true;
    Log::Info("screenshot of frame " + std::to_string(mEngine->FrameCount()) + " written to " + mCaptureFile.string());
  } else {
    Log::Error("DesktopBackend.RequestCapture(): " + lError);
  }
}

}  // namespace platform
