#include "video/VideoWait.h"

#include <algorithm>
#include <cmath>

#include "catalogue/EpisodeData.h"
#include "catalogue/Library.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"
#include "speech/Speech.h"

namespace app {

using EpisodeStatus = EpisodeData::EpisodeStatus;

void VideoWait::OnCreate() {
  if (mVideoPlayer) mVideoPlayer->EventErrorReceived.Subscribe(this, &VideoWait::OnPlayerError);
}

void VideoWait::OnShown() {
  Unbind();
  mFailed = false;
  mProgress = 0.0f;
  if (Main::Instance && Library::Instance) mEpisode = Library::Instance->GetEpisode(Main::Instance->mCurrentEpisode);
  mWasPlayable = mEpisode && mEpisode->mStatus == EpisodeStatus::Playable;
  mSaid = nullptr;
  if (mEpisode) {
    mEpisode->EventStatusChange.Subscribe(this, &VideoWait::OnStatusChange);
    mEpisode->EventProgressChange.Subscribe(this, &VideoWait::OnProgressChange);
  }
  Show();
}

void VideoWait::OnHidden() { Unbind(); }

void VideoWait::Unbind() {
  if (!mEpisode) return;
  mEpisode->EventStatusChange.Unsubscribe(this, &VideoWait::OnStatusChange);
  mEpisode->EventProgressChange.Unsubscribe(this, &VideoWait::OnProgressChange);
  mEpisode.reset();
}

void VideoWait::OnStatusChange() {
  // A download that starts again starts from nothing.
  mProgress = 0.0f;
  Show();
}

void VideoWait::OnProgressChange(float aValue) {
  // NaN would pass through clamp, and Show casts the result to int, so values that are not finite
  // become 0 first.
  mProgress = std::isfinite(aValue) ? std::clamp(aValue, 0.0f, 1.0f) : 0.0f;
  Show();
}

void VideoWait::OnPlayerError(platform::VideoPlayer* aPlayer, const std::string& aText) {
  (void)aPlayer;
  (void)aText;
  // The player subscription outlasts each showing, unlike the episode's, so errors that arrive
  // while hidden are dropped here.
  if (!IsShown()) return;
  mFailed = true;
  Show();
}

void VideoWait::Show() {
  if (!mText) return;
  const std::string* lWords = &mTextPreparing;
  // A built-in clip is played whatever the download says.
  const bool lBuiltIn = mEpisode && mEpisode->mVideoClip;
  if (mEpisode && !lBuiltIn && mEpisode->mStatus == EpisodeStatus::Downloading) {
    lWords = &mTextDownloading;
  } else if (mEpisode && !lBuiltIn && mEpisode->mStatus == EpisodeStatus::Unavailable) {
    lWords = &mTextNotOnDevice;
  } else if (mFailed) {
    lWords = &mTextCannotPlay;
  } else if (mEpisode && !lBuiltIn && !mWasPlayable) {
    // It was started before its video was here, so the screen holds no file to play.
    lWords = &mTextReady;
  }
  std::string lText = *lWords;
  if (lWords == &mTextDownloading) lText += " " + std::to_string(static_cast<int>(std::floor(mProgress * 100.0f))) + " %";
  mText->SetText(std::move(lText));
  // Said once each time the words change; the moment of making a video ready is left unsaid, so
  // that the episode's name said on its tile is not cut.
  if (lWords != mSaid && lWords != &mTextPreparing && IsShown() && GetEngine() != nullptr) {
    Speech::Get(*GetEngine()).SpeakSoon(*this, {*lWords}, false, true);
  }
  mSaid = lWords;
}

void VideoWait::ListSpokenTexts(std::vector<std::string>& aOut) const {
  for (const std::string* lWords : {&mTextDownloading, &mTextNotOnDevice, &mTextReady, &mTextCannotPlay}) aOut.push_back(*lWords);
}

void VideoWait::Describe(platform::TypeBuilder<VideoWait>& aType) {
  MT_FIELD(aType, mText);
  MT_FIELD(aType, mVideoPlayer);
  MT_FIELD(aType, mTextPreparing);
  MT_FIELD(aType, mTextDownloading);
  MT_FIELD(aType, mTextNotOnDevice);
  MT_FIELD(aType, mTextReady);
  MT_FIELD(aType, mTextCannotPlay);
}

MT_COMPONENT(VideoWait)

}  // namespace app
