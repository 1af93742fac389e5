#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioClip;
class AudioSource;
class Text;
}  // namespace platform

namespace app {

// The common base of every mini-game: the running and paused flags, an optional countdown shown as
// "mm:ss" with a ticking sound in its last five seconds, optional music while the game runs, and the
// hand-off of a win or a loss to the host (Game), which shows the result.
//
// Overrides of StartGame, ResetGame, GameCompleted, GameOver and OnFrame call the base first. A game
// ends itself through GameCompleted or GameOver; both do nothing unless the game is running, so an
// override with work of its own tests mIsActive before it calls the base. A game that ends, or
// starts, is not paused.
class GameLogic : public platform::Component {
public:
  bool mIsActive = false;
  bool mIsPaused = false;
  bool mHasTimelimit = false;
  float mTimeLimit = 60.0f;
  float mTimeLeft = 0.0f;
  // Holds the countdown without pausing the game (a transition between steps).
  bool mTimerPaused = false;
  platform::Ref<platform::Text> mTextTimeLeft;
  platform::Ref<platform::AudioSource> mSourceTicking;
  std::shared_ptr<platform::AudioClip> mClipMusic;
  // This game's result sounds; each wins over the host's default when set.
  std::shared_ptr<platform::AudioClip> mClipWin;
  std::shared_ptr<platform::AudioClip> mClipLose;
  // Why this round was lost, for the host's game-over panel instead of its own words; cleared by
  // ResetGame.
  std::string mGameOverReason;

  bool HasTimeLimit() const { return mHasTimelimit; }
  float TimeLeft() const { return mTimeLeft; }

  // The countdown.
  void OnFrame() override;

  virtual void StartGame();
  // Ends the game with a win: the host shows its completed panel. Nothing unless it is running.
  virtual void GameCompleted();
  // Ends the game with a loss: the host shows its game-over panel. Nothing unless it is running.
  virtual void GameOver();
  // Back to the state before the start: stopped, full time shown, no ticking, no music.
  virtual void ResetGame();
  virtual void PauseGame();
  virtual void UnPauseGame();
  virtual void SetTimeText(float aTime);

  // aTime (seconds) as "mm:ss", a started second counting whole: 59.2 reads 01:00, 0.3 reads 00:01.
  static std::string TimeLabel(float aTime);

  static void Describe(platform::TypeBuilder<GameLogic>& aType);

private:
  void End(bool aWon);
};

}  // namespace app
