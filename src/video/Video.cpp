/*
 * Runs the video player from the app's state changes, the per-frame update and the screen's
 * controls. Load picks the source, entering the Video state prepares an assigned clip, and OnFrame
 * polls until the player is ready and then starts it. A built-in clip therefore has to be loaded
 * before the state changes. The loading, seeking and setting-time flags decide which of these
 * paths may touch the player or the slider at a given moment, and leaving the Video state clears
 * them.
 */
#include "video/Video.h"

#include <cmath>
#include <cstdio>

#include "games/framework/Game.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/device/Trace.h"
#include "platform/media/RenderTexture.h"
#include "platform/media/VideoClip.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/Progress.h"
#include "shell/Main.h"

namespace app {
namespace {

// Shared by the game button and the choice made at the end of the video, so both follow the same
// test.
bool GameCanPlay() { return Game::Instance && Game::Instance->CanPlay(); }

// With position 0, rfind compares only the start of the name, so a version after "Android" does
// not matter.
bool RunsOnAndroid(platform::Engine& aEngine) {
  return platform::Services::Get<platform::Device>(aEngine).OperatingSystem().rfind("Android", 0) == 0;
}

// Whole seconds, a half rounding up; what is no time (a length of a video without a frame rate) reads 0.
long long WholeSeconds(double aSeconds) {
  // Casting NaN or infinity to an integer is undefined, so both are turned away before the cast.
  if (!std::isfinite(aSeconds) || aSeconds <= 0.0) return 0;
  return static_cast<long long>(std::floor(aSeconds + 0.5));
}

}  // namespace

void Video::OnCreate() {
  // The first Video created keeps the Instance; a later one does not replace it.
  if (!Instance) Instance = this;
}

void Video::OnFirstFrame() {
  if (Main::Instance) Main::Instance->OnStateChanged.Subscribe(this, &Video::OnAppStateChange);
  if (!mVideoPlayer) return;
  mVideoPlayer->EventErrorReceived.Subscribe(this, &Video::OnErrorReceived);
  mVideoPlayer->EventFrameReady.Subscribe(this, &Video::OnFrameReady);
  mVideoPlayer->EventLoopPointReached.Subscribe(this, &Video::OnLoopPointReached);
  mVideoPlayer->EventPrepareCompleted.Subscribe(this, &Video::OnPrepareCompleted);
  mVideoPlayer->EventSeekCompleted.Subscribe(this, &Video::OnSeekCompleted);
}

void Video::Load(std::shared_ptr<platform::VideoClip> aClip) {
  // Returning before anything is written leaves the previous source and the loading flag as they
  // were.
  if (!aClip) {
    platform::Log::Error("Video.Load(): No video clip!");
    return;
  }
  platform::Trace::Write("video", {{"video", "loaded"}, {"clip", aClip->FileName()}});
  if (mVideoPlayer) mVideoPlayer->mSource = platform::VideoSource::VideoClip;
  mIsLoading = true;
  if (mVideoPlayer) mVideoPlayer->mClip = std::move(aClip);
}

void Video::Load(const std::string& aPath) {
  platform::Trace::Write("video", {{"video", "loaded"}, {"path", aPath}});
  // A clip from an earlier Load stays assigned, so OnAppStateChange still calls Prepare after a
  // switch to a path.
  if (mVideoPlayer) mVideoPlayer->mSource = platform::VideoSource::Url;
  mIsLoading = true;
  if (mVideoPlayer) mVideoPlayer->mUrl = aPath;
}

void Video::OnAppStateChange(ApplicationState aState) {
  if (aState == ApplicationState::Video) {
    // Load has set this already, but leaving the screen clears it. A return with the same source
    // has to wait for the player again before it plays.
    mIsLoading = true;
    if (mLoadingScreen) mLoadingScreen->SetActive(true);
    // A path source with no clip ever assigned is prepared by the player itself when it is shown
    // (its mPrepareOnAwake), since the screen asks only a player with a clip.
    if (mVideoPlayer && mVideoPlayer->mClip) mVideoPlayer->Prepare();
    if (mButtonGame) mButtonGame->SetInteractable(GameCanPlay());
    return;
  }
  if (mVideoPlayer) {
    mVideoPlayer->Stop();
    mVideoPlayer->TargetTexture()->DiscardContents();
  }
  // A drag or seek cut short by leaving would otherwise keep OnFrame from updating the slider and
  // time on the next visit.
  mIsLoading = false;
  mIsSeeking = false;
  mIsSettingTime = false;
}

void Video::OnFrame() {
  if (!mRoot || !mRoot->IsActiveSelf() || !mVideoPlayer) return;
  platform::VideoPlayer& lPlayer = *mVideoPlayer;
  // Second half of a backward seek on Android, after OnVideoSeek has stopped the player: one frame
  // asks it to play, and a later one, once it reports playing, sets the time. The flag is cleared
  // only then, so Play is asked for again as long as the player has not started.
  if (mAndroidSeekingBack) {
    if (!lPlayer.IsPlaying()) {
      lPlayer.Play();
      return;
    }
    lPlayer.SetTime(mNewTime);
    mAndroidSeekingBack = false;
    return;
  }
  if (mIsLoading) {
    if (lPlayer.IsPrepared()) {
      // Cleared before OnVideoPlay, which returns without playing while the flag is set.
      mIsLoading = false;
      platform::Trace::Write("video", {{"video", "prepared"}, {"length", lPlayer.Length()}});
      OnVideoPlay();
    }
    return;
  }
  // Being prepared is not enough: the loading screen stays until playback has passed frame 1.
  if (mLoadingScreen && mLoadingScreen->IsActiveSelf() && lPlayer.Frame() > 1) mLoadingScreen->SetActive(false);
  // During a drag or an unfinished seek the player's time is not the one the user chose, and
  // writing it would pull the slider away from that place.
  if (mIsSeeking || mIsSettingTime) return;
  // For a URL the length comes from the frames: 750 at 25 a second make 30 seconds. With a rate of
  // 0 the floating-point division gives infinity or NaN, which the slider and TimeText both turn
  // into 0.
  const double lLength = lPlayer.mSource == platform::VideoSource::Url
                             ? static_cast<double>(static_cast<float>(lPlayer.FrameCount()) / static_cast<float>(lPlayer.FrameRate()))
                             : lPlayer.ClipLength();
  const double lTime = lPlayer.Time();
  const double lFraction = lTime / lLength;
  if (mSliderTime) mSliderTime->SetValue(std::isfinite(lFraction) ? static_cast<float>(lFraction) : 0.0f);
  SetTimeText(lTime, lLength);
}

void Video::OnVideoPlay() {
  if (mIsLoading || !mVideoPlayer) return;
  mVideoPlayer->Play();
  if (mButtonPlay) mButtonPlay->SetActive(false);
  if (mButtonPause) mButtonPause->SetActive(true);
}

void Video::OnVideoPause() {
  if (mIsLoading || !mVideoPlayer) return;
  mVideoPlayer->Pause();
  if (mButtonPlay) mButtonPlay->SetActive(true);
  if (mButtonPause) mButtonPause->SetActive(false);
}

void Video::OnVideoSeek(bool aSeeking) {
  if (mIsLoading || !mVideoPlayer) return;
  mIsSeeking = aSeeking;
  if (aSeeking) {
    // A new drag gives up waiting for an earlier seek; otherwise its release would be ignored by
    // the test below.
    mIsSettingTime = false;
    return;
  }
  // Further releases are ignored until OnSeekCompleted clears the flag or a new drag begins.
  if (mIsSettingTime) return;
  mIsSettingTime = true;
  const float lValue = mSliderTime ? mSliderTime->Value() : 0.0f;
  // The slider holds a fraction of the length: 3000 frames at 25 a second are 120 seconds, so 0.5
  // seeks to 60.
  mNewTime = static_cast<float>(mVideoPlayer->FrameCount()) / static_cast<float>(mVideoPlayer->FrameRate()) * lValue;
  // Only a step back on Android takes the detour through Stop, which OnFrame finishes; a forward
  // seek there, and any seek elsewhere, sets the time at once.
  if (RunsOnAndroid(*GetEngine()) && mVideoPlayer->Time() > static_cast<double>(mNewTime)) {
    mAndroidSeekingBack = true;
    mVideoPlayer->Stop();
    return;
  }
  mVideoPlayer->SetTime(mNewTime);
}

void Video::OnErrorReceived(platform::VideoPlayer* aPlayer, const std::string& aText) {
  (void)aPlayer;
  (void)aText;
}

void Video::OnFrameReady(platform::VideoPlayer* aPlayer, std::int64_t aFrame) {
  (void)aPlayer;
  (void)aFrame;
}

void Video::OnPrepareCompleted(platform::VideoPlayer* aPlayer) { (void)aPlayer; }

void Video::OnLoopPointReached(platform::VideoPlayer* aPlayer) {
  (void)aPlayer;
  platform::Trace::Write("video", {{"video", "ended"}});
  // The star is earned before the screen changes, and also when there is no Main to change it.
  if (Progress::Instance) Progress::Instance->EarnStar(Progress::CurrentEpisodeId(), Progress::Star::Watched);
  if (!Main::Instance) return;
  if (GameCanPlay()) {
    Main::Instance->ShowGame();
  } else {
    Main::Instance->ShowLibrary();
  }
}

void Video::OnSeekCompleted(platform::VideoPlayer* aPlayer) {
  (void)aPlayer;
  // Lets OnFrame move the slider and time text again, and OnVideoSeek accept the next release.
  mIsSettingTime = false;
}

std::string Video::TimeText(double aTime, double aLength) {
  const long long lTime = WholeSeconds(aTime);
  const long long lLength = WholeSeconds(aLength);
  char lText[64];
  // Minutes are not split into hours: 75.5 and 3725 seconds give "01:16 / 62:05".
  std::snprintf(lText, sizeof lText, "%02lld:%02lld / %02lld:%02lld", lTime / 60, lTime % 60, lLength / 60, lLength % 60);
  return lText;
}

void Video::SetTimeText(double aTime, double aLength) {
  if (mTextTime) mTextTime->SetText(TimeText(aTime, aLength));
}

void Video::DebugPlay() {
  if (mVideoPlayer) mVideoPlayer->Play();
  // The string is the name under which Describe registers DebugSetTime.
  Schedule("DebugSetTime", 1.0f);
}

void Video::DebugSetTime() {
  if (mVideoPlayer) mVideoPlayer->SetTime(mNewTime);
}

// Registers the references, the state and the operations by name. The event handlers are absent
// because OnFirstFrame subscribes them directly.
void Video::Describe(platform::TypeBuilder<Video>& aType) {
  MT_FIELD(aType, mRoot);
  MT_FIELD(aType, mVideoPlayer);
  MT_FIELD(aType, mLoadingScreen);
  MT_FIELD(aType, mSliderTime);
  MT_FIELD(aType, mTextTime);
  MT_FIELD(aType, mButtonPlay);
  MT_FIELD(aType, mButtonPause);
  MT_FIELD(aType, mButtonGame);
  MT_FIELD(aType, mIsLoading);
  MT_FIELD(aType, mIsSeeking);
  MT_FIELD(aType, mIsSettingTime);
  MT_FIELD(aType, mNewTime);
  MT_FIELD(aType, mAndroidSeekingBack);
  aType.Operation("OnVideoPlay", &Video::OnVideoPlay);
  aType.Operation("OnVideoPause", &Video::OnVideoPause);
  aType.Operation("OnVideoSeek", &Video::OnVideoSeek);
  aType.Operation("DebugPlay", &Video::DebugPlay);
  aType.Operation("DebugSetTime", &Video::DebugSetTime);
}

MT_COMPONENT(Video)

}  // namespace app
