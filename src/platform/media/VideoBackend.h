#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Services.h"
#include "platform/media/RenderTexture.h"

namespace platform {

// What a video file holds, read without playing it.
struct VideoInfo {
  std::int64_t mFrameCount = 0;
  double mFrameRate = 0.0;  // frames per second
  double mLength = 0.0;     // seconds: frame count ÷ frame rate, else the container's duration
  int mWidth = 0;
  int mHeight = 0;
};

// Reads VideoInfo from files. The app sets the reader at start-up (libavformat's, from the headless
// backend's folder); without one, no video file can be read.
class VideoProbe {
public:
  using Function = std::function<bool(const std::filesystem::path& aFile, VideoInfo& aOut, std::string& aError)>;
  static void Set(Function aFunction);
  static bool IsAvailable();
  // False with aError when the file cannot be read as a video (or no reader is registered).
  static bool Probe(const std::filesystem::path& aFile, VideoInfo& aOut, std::string& aError);
};

// One video being played, driven from the main thread: Update() runs once a frame and is the only
// place that raises the callbacks. Prepare, Play, Seek and Stop take effect there (never at once):
//  - Prepare(path) loads the file paused; mOnPrepared once it is ready (its first frame decoded),
//    or mOnError when it cannot be played (it then never becomes prepared).
//  - Play() before it is prepared prepares it and starts once prepared; Pause() cancels that.
//  - Seek(s) moves to s (clamped to the clip); mOnSeekCompleted once it is there.
//  - mOnFrameReady for every new picture; mOnEndReached when playing reaches the end (each time
//    round when looping; otherwise it stops playing there, once).
//  - Stop() unloads the file and drops the picture: not prepared, position 0, frame -1.
class VideoPlayback {
public:
  virtual ~VideoPlayback() = default;

  virtual void Prepare(const std::string& aPath) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual void Seek(double aSeconds) = 0;
  virtual void SetLooping(bool aLooping) = 0;
  virtual void SetVolume(float aVolume) = 0;  // 0..1

  virtual bool IsPrepared() const = 0;
  // Prepared and playing (or about to, once prepared: false until then).
  virtual bool IsPlaying() const = 0;
  // Seconds from the start; during a seek, its target.
  virtual double Position() const = 0;
  // The frame shown, from 0; -1 before the first.
  virtual std::int64_t FrameIndex() const = 0;
  virtual std::int64_t FrameCount() const = 0;
  virtual double FrameRate() const = 0;
  virtual double Length() const = 0;

  // The picture: Width() × Height() RGBA pixels, Stride() bytes a row; null until the first frame.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int Stride() const = 0;
  virtual const std::uint8_t* Pixels() const = 0;
  // Changes whenever a new picture is in Pixels().
  virtual std::uint64_t FrameSerial() const = 0;
  // Hands the picture of FrameSerial() over to aTexture without copying it, taking the texture's old
  // buffer back for later pictures: true then, and Pixels() no longer holds that picture. False when
  // the playback cannot (the caller copies Pixels()).
  virtual bool SwapPicture(RenderTexture& aTexture) {
    (void)aTexture;
    return false;
  }

  // aDeltaSeconds of frame time have passed since the last Update.
  virtual void Update(double aDeltaSeconds) = 0;

  std::function<void()> mOnPrepared;
  std::function<void()> mOnFrameReady;
  std::function<void()> mOnEndReached;
  std::function<void()> mOnSeekCompleted;
  std::function<void(const std::string&)> mOnError;
};

// Makes the playbacks of an engine's video players: the headless backend's simulated player, the
// desktop backend's libmpv player. The backend installs it when it starts; without one, a video
// player reports that it has no video backend.
class VideoBackend : public Service {
public:
  virtual std::unique_ptr<VideoPlayback> CreatePlayback() = 0;
};

}  // namespace platform
