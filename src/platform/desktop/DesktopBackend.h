#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/desktop/Picture.h"

namespace platform {

class CanvasRenderer;

// Drives the frame loop in a real SDL2 window on the machine's clock.
//
// The window is resizable and never opens larger than the screen's usable area (the size asked for
// is cut to it); its size in pixels is the device's screen size (set when it opens and on every
// resize). Its icon is an emoji. The screen saver is off while the window is open. Each frame: the window's events
// (mouse, touch, keys, resizes, closing), the engine's frame with the real time since the last one
// (its render stage draws the UI when the picture changed, or the window lost it), the picture
// shown, then a wait to the next frame's time that holds the frame rate to the display's refresh
// rate, at most 60 frames a second (presenting also in step with the display when the driver can; a
// frame that changed nothing is not drawn nor presented, and sleeps). A still screen thus costs the
// engine's frames only.
//
// Input: the left mouse button is one touch (finger kMouseFinger: began on press, moved with the
// mouse while held, ended on release) and the primary pointer button; the other buttons are pointer
// buttons 1 and 2; fingers of a touch screen are touches of their own (ids from 1). Escape and a
// phone's back key are Key::Back, F3 is Key::F3.
//
// Web addresses open in the system browser (xdg-open); one that no browser opens is logged as an
// error once it is known (a frame or so later).
//
// Sound goes through SDL_mixer and videos through libmpv: the backend installs both as the engine's
// audio device and video backend.
class DesktopBackend : public FrameSystem {
public:
  static constexpr int kMouseFinger = 0;

  struct Options {
    int mWidth = 1280;
    int mHeight = 720;
    std::string mTitle = "Money Tales";
    std::string mIcon = "🪙";  // the window's icon: an emoji of the picture font
    bool mVsync = true;      // present in step with the display when the driver can
    bool mPacing = true;     // false: frames as fast as they come (benchmarks)
    bool mSound = true;      // SDL_mixer as the engine's audio device
    bool mVideo = true;      // libmpv as the engine's video backend
    bool mVideoSound = true; // false: videos play without sound (mpv's null audio output)
    std::string mRenderDriver;  // an SDL render driver ("opengl", "software"…); empty: SDL's choice
  };

  DesktopBackend();
  explicit DesktopBackend(Options aOptions);
  ~DesktopBackend() override;
  DesktopBackend(const DesktopBackend&) = delete;
  DesktopBackend& operator=(const DesktopBackend&) = delete;

  // False when no window could be opened (the reason is logged), also when no display answers and
  // only SDL's drivers that draw nowhere are left (unless SDL_VIDEODRIVER asks for one of them).
  bool IsOpen() const;
  Engine& GetEngine() { return *mEngine; }
  SystemClock& GetClock() { return mClock; }

  // One frame. False once the app should end (the window was closed or a quit was asked for).
  bool RunFrame();
  // Frames until the app should end, at most aMaxFrames when that is not negative; the frames run.
  long Run(long aMaxFrames = -1);
  void RequestQuit() { mQuit = true; }
  bool QuitRequested() const { return mQuit; }

  // The next frame's picture is kept (read before it is shown): LastCapture(), and written to aFile
  // when one is given.
  void RequestCapture(std::filesystem::path aFile = {});
  const Picture& LastCapture() const { return mCapture; }
  // The file of the last capture that named one has been written.
  bool CaptureSaved() const { return mCaptureSaved; }

  // The window's drawable size in pixels.
  int PixelWidth() const { return mPixelWidth; }
  int PixelHeight() const { return mPixelHeight; }
  std::string RendererName() const;
  double RefreshRate() const { return mRefreshRate; }
  // The driver says that presenting waits for the display (it may not: frames are paced anyway).
  bool HasVsync() const { return mVsync; }
  // Seconds of work in the last frame: events, the engine's frame, drawing and presenting, without
  // the pacing wait.
  double LastFrameWork() const { return mLastWork; }
  // Seconds of the last frame's work spent presenting its picture (0 when none was presented).
  double LastPresentWork() const { return mLastPresent; }
  // Frames drawn and presented so far (a frame that changed nothing is not).
  long PresentedFrames() const { return mPresented; }
  CanvasRenderer* Renderer() const { return mCanvas.get(); }

  void RunStage(FrameStage aStage) override;

private:
  struct Sdl;

  void HandleEvents();
  void OpenUrl(const std::string& aUrl);
  void WatchBrowsers();
  void UpdateScreenSize();
  void Capture();
  void Pace(double aFrameStart);
  Vector2 ToScreen(float aWindowX, float aWindowY) const;
  int FingerIdFor(std::int64_t aSdlFinger, bool aCreate);

  Options mOptions;
  SystemClock mClock;
  std::unique_ptr<Sdl> mSdl;
  std::unique_ptr<CanvasRenderer> mCanvas;
  std::unique_ptr<Engine> mEngine;
  bool mQuit = false;
  bool mMouseTouch = false;
  int mPixelWidth = 0;
  int mPixelHeight = 0;
  double mRefreshRate = 60.0;
  bool mVsync = false;
  double mLastFrameStart = -1.0;
  double mNextDeadline = 0.0;
  double mLastWork = 0.0;
  double mLastPresent = 0.0;
  bool mDrawn = false;   // this frame's picture was drawn
  bool mRedraw = true;   // the window lost its picture (or has none yet)
  long mPresented = 0;
  bool mCaptureNext = false;
  std::filesystem::path mCaptureFile;
  bool mCaptureSaved = false;
  Picture mCapture;
  std::vector<std::pair<std::int64_t, int>> mFingers;  // SDL finger → touch id
  std::vector<std::pair<int, std::string>> mBrowsers;  // web addresses being opened, by process id
};

}  // namespace platform
