#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/VideoBackend.h"

namespace platform {

// A simulated player: nothing is decoded. Preparing reads the file's frame count and rate with the
// VideoProbe (one frame later: prepared, or an error for a file it cannot read); while playing, the
// position advances with the frame clock and the frame index follows it; a seek completes in the next
// Update. The picture is a flat grey that brightens frame by frame.
class HeadlessVideoPlayback : public VideoPlayback {
public:
  void Prepare(const std::string& aPath) override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  void Seek(double aSeconds) override;
  void SetLooping(bool aLooping) override { mLooping = aLooping; }
  void SetVolume(float aVolume) override { mVolume = aVolume; }

  bool IsPrepared() const override { return mPrepared; }
  bool IsPlaying() const override { return mPrepared && mPlayRequested; }
  double Position() const override { return mSeekPending ? mSeekTarget : mPosition; }
  std::int64_t FrameIndex() const override { return mFrame; }
  std::int64_t FrameCount() const override { return mPrepared ? mInfo.mFrameCount : 0; }
  double FrameRate() const override { return mPrepared ? mInfo.mFrameRate : 0.0; }
  double Length() const override { return mPrepared ? mInfo.mLength : 0.0; }

  int Width() const override { return mPixels.empty() ? 0 : mInfo.mWidth; }
  int Height() const override { return mPixels.empty() ? 0 : mInfo.mHeight; }
  int Stride() const override { return Width() * 4; }
  const std::uint8_t* Pixels() const override { return mPixels.empty() ? nullptr : mPixels.data(); }
  std::uint64_t FrameSerial() const override { return mSerial; }

  void Update(double aDeltaSeconds) override;

  const std::string& Path() const { return mPath; }
  float Volume() const { return mVolume; }
  bool IsLooping() const { return mLooping; }

private:
  enum class Notice { Prepared, FrameReady, EndReached, SeekCompleted };
  void Unload();
  std::int64_t FrameAt(double aSeconds) const;
  // Shows the frame at the position; a FrameReady when it is a new one.
  void Present(std::vector<Notice>& aOut);

  std::string mPath;
  bool mLoaded = false;   // Prepare()d and neither stopped nor failed
  bool mPrepared = false;
  bool mPlayRequested = false;
  bool mAtEnd = false;    // stopped at the end of a video that does not loop
  bool mSeekPending = false;
  double mSeekTarget = 0.0;
  bool mLooping = false;
  float mVolume = 1.0f;
  double mPosition = 0.0;
  std::int64_t mFrame = -1;
  VideoInfo mInfo;
  std::vector<std::uint8_t> mPixels;
  std::uint64_t mSerial = 0;
};

class HeadlessVideoBackend : public VideoBackend {
public:
  std::unique_ptr<VideoPlayback> CreatePlayback() override { return std::make_unique<HeadlessVideoPlayback>(); }
};

}  // namespace platform
