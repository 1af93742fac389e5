/*
 * Plays a video into a texture and turns what the playback reports into events. OnShown()
 * registers the player with VideoSystem, which calls Step() in the input stage. Load() creates the
 * playback, installs callbacks that only append to mNotices, and hands it the path. Step() then
 * updates the playback, fetches its newest picture and delivers the queued notices, so a
 * subscriber may stop or reload the player while being called. An empty mLoadedPath marks the
 * playback as idle, and a change of mSession tells Step() that the notices it is delivering are
 * out of date.
 */
#include "platform/media/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/DrawnChanges.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/scene/Describe.h"

namespace platform {
namespace {

constexpr std::uint64_t kNoSerial = ~std::uint64_t{0};

// Steps every shown video player once a frame, in the input stage, so that their notifications
// reach the system between frames and before any OnFrame.
class VideoSystem : public Service, public FrameSystem {
public:
  explicit VideoSystem(Engine& aEngine) : mEngine(aEngine) {}
  VideoSystem(const VideoSystem&) = delete;
  VideoSystem& operator=(const VideoSystem&) = delete;

  // OnShown() calls this at every showing, and a player listed twice would be stepped twice a
  // frame, running at double speed.
  void Add(VideoPlayer& aPlayer) {
    for (const Ref<VideoPlayer>& lPlayer : mPlayers) {
      if (lPlayer.Get() == &aPlayer) return;
    }
    mPlayers.emplace_back(&aPlayer);
  }

  void RunStage(FrameStage aStage) override {
    if (aStage != FrameStage::Input) return;
    const double lNow = mEngine.FrameTime();
    // The first run has no earlier time to subtract. Later runs measure from the previous one even
    // if no player was listed, so a newly shown player does not get the whole idle time as one
    // step.
    const double lDelta = mHasLast ? lNow - mLast : static_cast<double>(mEngine.DeltaTime());
    mLast = lNow;
    mHasLast = true;
    std::erase_if(mPlayers, [](const Ref<VideoPlayer>& aPlayer) { return !aPlayer || !aPlayer->IsShown(); });
    const std::vector<Ref<VideoPlayer>> lPlayers = mPlayers;  // a player may be added while others step
    for (const Ref<VideoPlayer>& lPlayer : lPlayers) {
      // Checked again because the Step() of an earlier player may have hidden or destroyed this
      // one.
      if (lPlayer && lPlayer->IsShown()) lPlayer->Step(lDelta);
    }
  }

private:
  Engine& mEngine;
  std::vector<Ref<VideoPlayer>> mPlayers;
  double mLast = 0.0;
  bool mHasLast = false;
};

}  // namespace

VideoPlayer::VideoPlayer() : mTexture(std::make_shared<RenderTexture>()) {}

VideoPlayer::VideoPlayer(const VideoPlayer& aOther)
    : Component(aOther),
      mSource(aOther.mSource),
      mClip(aOther.mClip),
      mUrl(aOther.mUrl),
      mPlayOnAwake(aOther.mPlayOnAwake),
      mPrepareOnAwake(aOther.mPrepareOnAwake),
      mLoop(aOther.mLoop),
      mTexture(std::make_shared<RenderTexture>()) {}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::OnShown() {
  // Registering comes before the source check, so that a player given its source later is stepped
  // too.
  Services::Get<VideoSystem>(*GetEngine()).Add(*this);
  if (!HasSource()) return;
  if (mPlayOnAwake) {
    Play();
  } else if (mPrepareOnAwake) {
    Prepare();
  }
}

void VideoPlayer::OnHidden() { Stop(); }

bool VideoPlayer::HasSource() const { return mSource == VideoSource::VideoClip ? mClip != nullptr : !mUrl.empty(); }

std::string VideoPlayer::ResolvePath(std::string& aError) const {
  if (mSource == VideoSource::VideoClip) {
    if (!mClip) {
      aError = "no video clip";
      return "";
    }
    if (mClip->FullPath().empty()) {
      aError = "the video clip " + mClip->FileName() + " has no file";
      return "";
    }
    return mClip->FullPath().string();
  }
  if (mUrl.empty()) {
    aError = "no URL";
    return "";
  }
  return mUrl;
}

// Logs at once but only queues the event, which the next Step() raises. The false marks an error
// of the request, so Step() neither logs it again nor gives up a video that is still loaded.
void VideoPlayer::Fail(const char* aOperation, const std::string& aText) {
  Log::Error(std::string("VideoPlayer.") + aOperation + "(): " + aText + " (" + GetObject().Path() + ")");
  mNotices.push_back({Notice::Kind::Error, -1, aText, false});
}

bool VideoPlayer::Load(const char* aOperation) {
  if (!IsShown()) {
    Log::Error(std::string("VideoPlayer.") + aOperation + "(): the player is not active (" + GetObject().Path() + ")");
    return false;
  }
  std::string lError;
  const std::string lPath = ResolvePath(lError);
  if (lPath.empty()) {
    Fail(aOperation, lError);
    return false;
  }
  if (mPlayback && mLoadedPath == lPath) return true;
  if (!mPlayback) {
    VideoBackend* lBackend = Services::Find<VideoBackend>(GetEngine());
    if (lBackend == nullptr || !(mPlayback = lBackend->CreatePlayback())) {
      Fail(aOperation, "no video backend");
      return false;
    }
    mPlayback->mOnPrepared = [this] { mNotices.push_back({Notice::Kind::Prepared, -1, {}}); };
    // The frame index is taken now, because the playback may have moved on by the time Step()
    // delivers the notice.
    mPlayback->mOnFrameReady = [this] { mNotices.push_back({Notice::Kind::FrameReady, mPlayback->FrameIndex(), {}}); };
    mPlayback->mOnEndReached = [this] { mNotices.push_back({Notice::Kind::EndReached, -1, {}}); };
    mPlayback->mOnSeekCompleted = [this] { mNotices.push_back({Notice::Kind::SeekCompleted, -1, {}}); };
    mPlayback->mOnError = [this](const std::string& aText) { mNotices.push_back({Notice::Kind::Error, -1, aText}); };
  }
  // With a.mp4 loaded and b.mp4 asked for, this unloads a.mp4 and drops its undelivered notices,
  // so none of them can pass for one of b.mp4.
  if (!mLoadedPath.empty()) Stop();
  mPlayback->SetLooping(mLoop);
  mPlayback->Prepare(lPath);
  mLoadedPath = lPath;
  return true;
}

void VideoPlayer::Prepare() { Load("Prepare"); }

void VideoPlayer::Play() {
  if (!Load("Play")) return;
  // Load() returns early when the video is already loaded, without passing mLoop on, so a change
  // made directly to the field reaches the playback here.
  mPlayback->SetLooping(mLoop);
  mPlayback->Play();
}

void VideoPlayer::Pause() {
  if (mPlayback && !mLoadedPath.empty()) mPlayback->Pause();
}

// Keeps the playback object and its callbacks for the next Load(). Clearing mLoadedPath makes that
// call prepare the file again even if the path is the same.
void VideoPlayer::Stop() {
  if (mPlayback) mPlayback->Stop();
  mLoadedPath.clear();
  mNotices.clear();
  ++mSession;
}

bool VideoPlayer::IsPrepared() const { return mPlayback && !mLoadedPath.empty() && mPlayback->IsPrepared(); }

bool VideoPlayer::IsPlaying() const { return mPlayback && !mLoadedPath.empty() && mPlayback->IsPlaying(); }

double VideoPlayer::Time() const { return mPlayback && !mLoadedPath.empty() ? mPlayback->Position() : 0.0; }

void VideoPlayer::SetTime(double aSeconds) {
  // NaN has to be caught here, since std::max(NaN, 0.0) returns NaN and would pass it on to
  // Seek().
  if (!std::isfinite(aSeconds)) {
    Log::Error("VideoPlayer.SetTime(): not a time: " + std::to_string(aSeconds));
    return;
  }
  if (!mPlayback || mLoadedPath.empty()) {
    Log::Error("VideoPlayer.SetTime(): no video is loaded (" + GetObject().Path() + ")");
    return;
  }
  mPlayback->Seek(std::max(aSeconds, 0.0));
}

std::int64_t VideoPlayer::Frame() const { return mPlayback && !mLoadedPath.empty() ? mPlayback->FrameIndex() : -1; }

std::int64_t VideoPlayer::FrameCount() const {
  if (IsPrepared()) return mPlayback->FrameCount();
  return mSource == VideoSource::VideoClip && mClip ? mClip->FrameCount() : 0;
}

double VideoPlayer::FrameRate() const {
  if (IsPrepared()) return mPlayback->FrameRate();
  return mSource == VideoSource::VideoClip && mClip ? mClip->FrameRate() : 0.0;
}

double VideoPlayer::Length() const {
  if (IsPrepared()) return mPlayback->Length();
  return mSource == VideoSource::VideoClip && mClip ? mClip->Length() : 0.0;
}

void VideoPlayer::SetLoop(bool aLoop) {
  mLoop = aLoop;
  if (mPlayback) mPlayback->SetLooping(aLoop);
}

void VideoPlayer::SetTargetTexture(std::shared_ptr<RenderTexture> aTexture) {
  mTexture = aTexture ? std::move(aTexture) : std::make_shared<RenderTexture>();
  // Makes the next CopyPicture() try the current picture again for the new texture, although its
  // serial was already handled.
  mCopiedSerial = kNoSerial;
  DrawnChanges::Note();
}

void VideoPlayer::CopyPicture() {
  if (!mPlayback) return;
  const std::uint64_t lSerial = mPlayback->FrameSerial();
  if (lSerial == mCopiedSerial) return;
  // A playback that renders into buffers of its own hands the picture over; others are copied.
  if (mPlayback->SwapPicture(*mTexture)) {
    mCopiedSerial = lSerial;
    return;
  }
  const std::uint8_t* lPixels = mPlayback->Pixels();
  if (lPixels == nullptr) return;
  // Recorded only once there are pixels: after a null above, the next Step() tries the same serial
  // again.
  mCopiedSerial = lSerial;
  const int lWidth = mPlayback->Width();
  const int lHeight = mPlayback->Height();
  if (lWidth <= 0 || lHeight <= 0) return;
  if (mTexture->Width() != lWidth || mTexture->Height() != lHeight) mTexture->Resize(lWidth, lHeight);
  const std::size_t lRow = static_cast<std::size_t>(lWidth) * 4;
  // The two buffers may pad their rows differently, hence the copy row by row. At a width of 100 a
  // row holds 400 bytes, while rows in the texture start 448 bytes apart. A reported stride below
  // 400 counts as 400.
  const std::size_t lStride = static_cast<std::size_t>(std::max(mPlayback->Stride(), lWidth * 4));
  const std::size_t lTargetStride = static_cast<std::size_t>(mTexture->Stride());
  for (int lY = 0; lY < lHeight; ++lY) {
    std::memcpy(mTexture->Pixels() + lTargetStride * static_cast<std::size_t>(lY), lPixels + lStride * static_cast<std::size_t>(lY),
                lRow);
  }
  mTexture->MarkWritten();
}

void VideoPlayer::Step(double aDeltaSeconds) {
  if (mPlayback && !mLoadedPath.empty()) {
    mPlayback->Update(aDeltaSeconds);
    // Has to come before the notices are delivered, so that a subscriber of EventFrameReady finds
    // the picture already in the texture.
    CopyPicture();
  }
  if (mNotices.empty()) return;
  std::vector<Notice> lNotices;
  // Subscribers may call Stop(), which clears mNotices, or a failing Prepare(), which appends to
  // it. Looping over a separate list keeps the iteration valid and leaves new notices for the next
  // Step().
  lNotices.swap(mNotices);
  const std::uint64_t lSession = mSession;
  for (const Notice& lNotice : lNotices) {
    // A subscriber that stops the player or loads another video drops what is left of this one.
    if (mSession != lSession) break;
    switch (lNotice.mKind) {
      case Notice::Kind::Error:
        // Only an error of the playback gives up the video: with mLoadedPath empty the player
        // reads as not prepared, Step() no longer updates the playback, and a later Load()
        // prepares even the same path again. mSession stays as it is, so the remaining notices are
        // still delivered.
        if (lNotice.mFromPlayback && !mLoadedPath.empty()) {
          Log::Error("VideoPlayer: cannot play " + mLoadedPath + ": " + lNotice.mText);
          mLoadedPath.clear();
        }
        EventErrorReceived.Raise(this, lNotice.mText);
        break;
      case Notice::Kind::Prepared:
        EventPrepareCompleted.Raise(this);
        break;
      case Notice::Kind::FrameReady:
        EventFrameReady.Raise(this, lNotice.mFrame);
        break;
      case Notice::Kind::EndReached:
        EventLoopPointReached.Raise(this);
        break;
      case Notice::Kind::SeekCompleted:
        EventSeekCompleted.Raise(this);
        break;
    }
  }
}

void VideoPlayer::Describe(TypeBuilder<VideoPlayer>& aType) {
  MT_FIELD(aType, mSource);
  MT_FIELD(aType, mClip);
  MT_FIELD(aType, mUrl);
  MT_FIELD(aType, mPlayOnAwake);
  MT_FIELD(aType, mPrepareOnAwake);
  MT_FIELD(aType, mLoop);
  aType.Operation("Prepare", &VideoPlayer::Prepare);
  aType.Operation("Play", &VideoPlayer::Play);
  aType.Operation("Pause", &VideoPlayer::Pause);
  aType.Operation("Stop", &VideoPlayer::Stop);
  aType.Operation("SetTime", &VideoPlayer::SetTime);
}

MT_COMPONENT(VideoPlayer)

}  // namespace platform
