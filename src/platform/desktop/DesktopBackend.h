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
// The window is resizable; its size in pixels is the device's screen size (set when it opens and on
// every resize). The screen saver is off while the window is open. Each frame: the window's events
// (mouse, touch, resizes, closing), the engine's frame with the real time since the last one (its
// render stage draws the UI), the picture shown, then a wait that holds the frame rate to the
// display's refresh rate (presenting in step with it when the driver can, else at most 60 frames a
// second).
//
// Input: the left mouse button is one touch (finger kMouseFinger: began on press, moved with the
// mouse while held, ended on release) and the primary pointer button; the other buttons are pointer
// buttons 1 and 2; fingers of a touch screen are touches of their own (ids from 1). Escape and a
// phone's back key are Key::Back, F3 is Key::F3.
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

  // False when no window could be opened (the reason is logged).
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
  // Presenting waits for the display (measured: a driver may claim it and not do it).
  bool HasVsync() const { return mVsync; }
  // Seconds of work in the last frame: events, the engine's frame, drawing and presenting, without
  // the pacing wait.
  double LastFrameWork() const { return mLastWork; }
  CanvasRenderer* Renderer() const { return mCanvas.get(); }

  void RunStage(FrameStage aStage) override;

private:
  struct Sdl;

  void HandleEvents();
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
  long mVsyncChecks = 0;
  double mVsyncCheckStart = 0.0;
  bool mCaptureNext = false;
  std::filesystem::path mCaptureFile;
  bool mCaptureSaved = false;
  Picture mCapture;
  std::vector<std::pair<std::int64_t, int>> mFingers;  // SDL finger → touch id
};

}  // namespace platform
