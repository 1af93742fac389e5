#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/VideoBackend.h"

namespace platform {

// One video played through libmpv (the desktop backend's VideoPlayback): decoding and audio in mpv's
// own threads, and each frame rendered with mpv's software renderer into an RGBA buffer (rows 64-byte
// aligned) on a render thread of the player's own, as soon as mpv has it: the app's frames never
// wait for a video frame to be rendered, and a frame that comes between two of them is not lost to
// mpv's timing.
//
// Everything else is driven from the main thread: Update() (once a frame) drains mpv's events, takes
// the newest rendered frame (by swapping buffers, not copying), and raises the notifications. A file is loaded paused; it is prepared
// when its first frame is decoded. Play() before that prepares it and starts once prepared. At the
// end of a file that does not loop the last picture stays and the file stays prepared; Play() then
// starts again from the beginning.
class MpvPlayer : public VideoPlayback {
public:
  struct Options {
    // False: no sound at all (mpv's null audio output, for tests). True: mpv's own output (silent
    // when the machine has no sound device).
    bool mAudio = true;
  };

  MpvPlayer();
  explicit MpvPlayer(Options aOptions);
  ~MpvPlayer() override;
  MpvPlayer(const MpvPlayer&) = delete;
  MpvPlayer& operator=(const MpvPlayer&) = delete;

  // False when libmpv could not be started (logged once); every operation is then without effect.
  bool IsAvailable() const;

  // Loads aPath, a local file ("file://" accepted), paused. The previous file, if any, is dropped.
  void Prepare(const std::string& aPath) override;
  const std::string& Path() const { return mPath; }
  void Play() override;
  void Pause() override;
  // Unloads the file and drops the picture; Play() or Prepare() loads it again from the start.
  void Stop() override;
  // Moves to aSeconds (clamped to the clip); SeekCompleted once the picture there is decoded.
  void Seek(double aSeconds) override;
  void SetVolume(float aVolume) override;  // 0..1
  void SetLooping(bool aLooping) override;
  bool IsLooping() const { return mLooping; }

  bool IsPrepared() const override { return mPrepared; }
  bool IsPlaying() const override { return mPrepared && mPlayRequested; }
  bool IsSeeking() const { return mSeekPending; }
  // Seconds from the start (the target of a seek in progress).
  double Position() const override;
  // The frame now shown, from 0; -1 before the first.
  std::int64_t FrameIndex() const override;
  std::int64_t FrameCount() const override;
  double FrameRate() const override { return mFrameRate; }
  double Length() const override { return mLength; }

  // The picture: Width() × Height() RGBA pixels, Stride() bytes a row; empty until the first frame,
  // and once SwapPicture has handed it over.
  int Width() const override { return mPicture.Width(); }
  int Height() const override { return mPicture.Height(); }
  int Stride() const override { return mPicture.Stride(); }
  const std::uint8_t* Pixels() const override { return mPicture.Data(); }
  // Counts the frames taken into the picture (a renderer re-uploads when it changes).
  std::uint64_t FrameSerial() const override { return mFrameSerial; }
  bool SwapPicture(RenderTexture& aTexture) override;

  // Frames that mpv dropped so far, in decoding or because they were late for their time on the
  // screen (0 without libmpv).
  std::int64_t DroppedFrames() const;

  // Drains mpv's events, renders a new frame when there is one, raises the notifications (mpv keeps
  // its own time: aDeltaSeconds is not used).
  void Update(double aDeltaSeconds = 0.0) override;

private:
  struct Mpv;

  void Load(bool aPlayWhenPrepared);
  void SetPause(bool aPause);
  void SendSeek(double aSeconds);
  void HandleEvent(const void* aEvent);
  void TakeFrame();
  void SetPictureSize();
  void ResetPlayback();
  void RaiseError(const std::string& aText);

  std::unique_ptr<Mpv> mMpv;
  std::string mPath;
  bool mLoaded = false;        // a loadfile is in mpv (until its end)
  bool mPrepared = false;      // its first frame has been decoded
  bool mPlayRequested = false; // play once prepared / playing
  bool mSeekPending = false;
  bool mQuietSeek = false;     // a seek of our own (back to the start): no notification
  bool mEof = false;           // mpv holds the last picture at the end of the file
  bool mLooping = false;
  double mSeekTarget = 0.0;
  double mPosition = 0.0;
  double mLength = 0.0;
  double mFrameRate = 0.0;
  int mVideoWidth = 0;
  int mVideoHeight = 0;
  PixelBuffer mPicture;  // the newest frame taken from the render thread
  bool mShowing = false;  // a frame of the file loaded has been taken (and may have been handed over)
  std::uint64_t mFrameSerial = 0;
  // Events of a file that was replaced or stopped are ignored. mpv names each load by a playlist
  // entry id, given in the reply to the load: the id of the file now loaded (-1: none or not known
  // yet) and of the last one whose start was seen.
  std::uint64_t mLoadsSent = 0;
  std::uint64_t mLoadReplies = 0;
  bool mAwaitingEntry = false;
  std::int64_t mCurrentEntry = -1;
  std::int64_t mStartedEntry = -1;
};

}  // namespace platform
