#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/media/RenderTexture.h"
#include "platform/media/VideoBackend.h"
#include "platform/media/VideoClip.h"

namespace platform {
// Where a video player's video comes from.
enum class VideoSource { VideoClip, Url };
constexpr std::array<std::string_view, 2> EnumNamesOf(VideoSource) { return {"VideoClip", "Url"}; }

// Plays a video clip or a local file (mUrl: a path, "file://" accepted) into its output texture,
// through the engine's video backend. The source fields are read by Prepare and Play; a source that
// differs from the one loaded is loaded afresh.
//
// Everything is asynchronous the way real players are: preparing, seeking and the frames advance
// between frames, and the notifications arrive on the main thread at the start of a frame (input
// stage), never from inside an operation. Hiding the player (its object deactivated or the
// component disabled) stops it.
class VideoPlayer : public Component {
public:
  VideoSource mSource = VideoSource::VideoClip;
  std::shared_ptr<VideoClip> mClip;
  std::string mUrl;
  bool mPlayOnAwake = false;     // Play() whenever the player is shown with a source
  bool mPrepareOnAwake = false;  // else Prepare() whenever it is shown with a source
  bool mLoop = false;

  // Notifications. An error means the source cannot be played; the player never becomes prepared.
  Event<VideoPlayer*, const std::string&> EventErrorReceived;
  Event<VideoPlayer*, std::int64_t> EventFrameReady;  // a new frame (its index) is in the texture
  Event<VideoPlayer*> EventLoopPointReached;          // playing reached the end of the video
  Event<VideoPlayer*> EventPrepareCompleted;
  Event<VideoPlayer*> EventSeekCompleted;

  VideoPlayer();
  // A clone has the same settings, its own texture and no playback or subscribers.
  VideoPlayer(const VideoPlayer& aOther);
  ~VideoPlayer() override;

  void OnShown() override;
  void OnHidden() override;

  // Loads the source, paused; EventPrepareCompleted once it can play.
  void Prepare();
  // Plays (preparing first when needed). After the end of a video that does not loop, from the start.
  void Play();
  void Pause();
  // Unloads the video: not prepared, position 0, frame -1. The texture keeps its last picture.
  void Stop();

  bool IsPrepared() const;
  bool IsPlaying() const;
  // Seconds from the start. Setting it seeks (EventSeekCompleted once there); a seek asked for while the
  // video is still being prepared is carried out once it is.
  double Time() const;
  void SetTime(double aSeconds);
  // The frame shown, from 0; -1 when nothing is.
  std::int64_t Frame() const;
  // Of the loaded video; before it is loaded, of mClip for a clip source (else 0).
  std::int64_t FrameCount() const;
  double FrameRate() const;
  double Length() const;
  // mClip's length in seconds (0 without a clip).
  double ClipLength() const { return mClip ? mClip->Length() : 0.0; }

  void SetLoop(bool aLoop);

  // The output picture; never null. Setting one makes the player render into it (null: a new one).
  const std::shared_ptr<RenderTexture>& TargetTexture() const { return mTexture; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> aTexture);

  // Called once a frame by the engine's video system: advances the playback by aDeltaSeconds and
  // delivers what happened.
  void Step(double aDeltaSeconds);

  static void Describe(TypeBuilder<VideoPlayer>& aType);

private:
  struct Notice {
    enum class Kind { Error, Prepared, FrameReady, EndReached, SeekCompleted } mKind;
    std::int64_t mFrame = -1;
    std::string mText;
    bool mFromPlayback = true;  // an error of the loaded video, rather than of a request
  };

  // The file to load for the current source, or "" with aError set.
  std::string ResolvePath(std::string& aError) const;
  bool HasSource() const;
  // Makes sure the current source is loaded or loading; false (after reporting) when it cannot be.
  bool Load(const char* aOperation);
  void Fail(const char* aOperation, const std::string& aText);
  void CopyPicture();

  std::unique_ptr<VideoPlayback> mPlayback;
  std::string mLoadedPath;  // what the playback loads or holds; "" when nothing is
  std::vector<Notice> mNotices;
  std::uint64_t mSession = 0;  // changes whenever the loaded video is dropped
  std::shared_ptr<RenderTexture> mTexture;
  std::uint64_t mCopiedSerial = 0;
};

}  // namespace platform
