/*
 * Follows the current episode while the loading screen is shown and keeps one line of text up to
 * date. OnShown resets the state, subscribes to the episode and draws; status, progress and player
 * errors then update a field and redraw through Show, which alone picks the words. OnHidden
 * unsubscribes and lets the episode go.
 */
#include "video/VideoWait.h"

#include <algorithm>
#include <cmath>

#include "catalogue/EpisodeData.h"
#include "catalogue/Library.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"

namespace app {

using EpisodeStatus = EpisodeData::EpisodeStatus;

void VideoWait::OnCreate() {
  if (mVideoPlayer) mVideoPlayer->EventErrorReceived.Subscribe(this, &VideoWait::OnPlayerError);
}

void VideoWait::OnShown() {
  // Drops an earlier episode first, so being shown twice without a hide leaves no second
  // subscription.
  Unbind();
  mFailed = false;
  mProgress = 0.0f;
  if (Main::Instance && Library::Instance) mEpisode = Library::Instance->GetEpisode(Main::Instance->mCurrentEpisode);
  mWasPlayable = mEpisode && mEpisode->mStatus == EpisodeStatus::Playable;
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
  std::string lText = mTextPreparing;
  // A built-in clip is played whatever the download says.
  const bool lBuiltIn = mEpisode && mEpisode->mVideoClip;
  // The download states come before mFailed, so a player error does not hide them. The percentage
  // is rounded down: 0.999 shows 99, and 100 appears only at the full 1.0.
  if (mEpisode && !lBuiltIn && mEpisode->mStatus == EpisodeStatus::Downloading) {
    lText = mTextDownloading + " " + std::to_string(static_cast<int>(std::floor(mProgress * 100.0f))) + " %";
  } else if (mEpisode && !lBuiltIn && mEpisode->mStatus == EpisodeStatus::Unavailable) {
    lText = mTextNotOnDevice;
  } else if (mFailed) {
    lText = mTextCannotPlay;
  } else if (mEpisode && !lBuiltIn && !mWasPlayable) {
    // It was started before its video was here, so the screen holds no file to play.
    lText = mTextReady;
  }
  mText->SetText(std::move(lText));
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
