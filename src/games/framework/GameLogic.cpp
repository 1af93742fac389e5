#include "games/framework/GameLogic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "games/framework/Game.h"
#include "platform/core/Time.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"

namespace app {

namespace {
constexpr float kTickingSeconds = 5.0f;
}  // namespace

void GameLogic::OnFrame() {
  if (!mIsActive || mIsPaused || !mHasTimelimit || mTimerPaused) return;
  // The clamp also repairs a time that a penalty pushed below zero or a subclass set above the limit.
  mTimeLeft = std::clamp(mTimeLeft - platform::Time::DeltaTime(), 0.0f, std::max(mTimeLimit, 0.0f));
  if (mTextTimeLeft) SetTimeText(mTimeLeft);
  if (mSourceTicking && mTimeLeft > 0.0f && mTimeLeft <= kTickingSeconds && !mSourceTicking->IsPlaying()) {
    mSourceTicking->Play();
  }
  if (mTimeLeft <= 0.0f) GameOver();
}

void GameLogic::StartGame() {
  mIsActive = true;
  // A pause belongs to one round: a restart from a result panel starts a game that takes taps.
  mIsPaused = false;
  if (mHasTimelimit) mTimeLeft = mTimeLimit;
  mTimerPaused = false;
  if (mClipMusic && Main::Instance) Main::Instance->PlayMusic(mClipMusic);
}

void GameLogic::GameCompleted() { End(true); }

void GameLogic::GameOver() { End(false); }

void GameLogic::End(bool aWon) {
  // A game ends once: a late call (a time-out during a pause between steps, a continuation after the
  // last answer) would otherwise show both result panels and play both sounds.
  if (!mIsActive) return;
  mIsActive = false;
  // A result that arrives during a pause (a step's delay running out) ends the pause with the game;
  // else "Again" would start a game frozen under a pause panel that is no longer shown.
  mIsPaused = false;
  if (Game::Instance) {
    if (aWon) {
      Game::Instance->GameCompleted();
    } else {
      Game::Instance->GameOver();
    }
  }
  if (mClipMusic && Main::Instance) Main::Instance->StopMusic();
  // A paused source reports that it is not playing, and it would sound again when unpaused later.
  if (mSourceTicking && (mSourceTicking->IsPlaying() || mSourceTicking->IsPaused())) mSourceTicking->Stop();
}

void GameLogic::ResetGame() {
  mIsActive = false;
  mGameOverReason.clear();
  if (mHasTimelimit) mTimeLeft = mTimeLimit;
  if (mTextTimeLeft) SetTimeText(mTimeLeft);
  if (mSourceTicking) mSourceTicking->Stop();
  if (mClipMusic && Main::Instance) Main::Instance->StopMusic();
  mTimerPaused = false;
}

void GameLogic::PauseGame() {
  mIsPaused = true;
  if (mSourceTicking && mSourceTicking->IsPlaying()) mSourceTicking->Pause();
}

void GameLogic::UnPauseGame() {
  mIsPaused = false;
  // A paused source reports that it is not playing, so test for paused, not playing, before resuming.
  if (mSourceTicking && mSourceTicking->IsPaused()) mSourceTicking->UnPause();
}

void GameLogic::SetTimeText(float aTime) {
  if (mTextTimeLeft) mTextTimeLeft->SetText(TimeLabel(aTime));
}

std::string GameLogic::TimeLabel(float aTime) {
  const float lCeiling = std::ceil(aTime);
  const long lMinutes = static_cast<long>(std::floor(lCeiling / 60.0f));
  const long lSeconds = static_cast<long>(std::fmod(lCeiling, 60.0f));
  char lText[32];
  std::snprintf(lText, sizeof lText, "%02ld:%02ld", lMinutes, lSeconds);
  return lText;
}

void GameLogic::Describe(platform::TypeBuilder<GameLogic>& aType) {
  MT_FIELD(aType, mIsActive);
  MT_FIELD(aType, mIsPaused);
  MT_FIELD(aType, mHasTimelimit);
  MT_FIELD(aType, mTimeLimit);
  MT_FIELD(aType, mTimeLeft);
  MT_FIELD(aType, mTimerPaused);
  MT_FIELD(aType, mTextTimeLeft);
  MT_FIELD(aType, mSourceTicking);
  MT_FIELD(aType, mClipMusic);
  MT_FIELD(aType, mClipWin);
  MT_FIELD(aType, mClipLose);
  aType.Operation("StartGame", &GameLogic::StartGame);
  aType.Operation("GameCompleted", &GameLogic::GameCompleted);
  aType.Operation("GameOver", &GameLogic::GameOver);
  aType.Operation("ResetGame", &GameLogic::ResetGame);
  aType.Operation("PauseGame", &GameLogic::PauseGame);
  aType.Operation("UnPauseGame", &GameLogic::UnPauseGame);
}

MT_COMPONENT(GameLogic)

}  // namespace app
