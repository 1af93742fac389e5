#pragma once

// What the five category-sorting games (Game06, Game07, Game08, Game11, Game12) share: a board of
// answer tiles that stays up for the whole game, three targets presented one after another, the tap
// rule, and the pause between targets. Each game keeps its own fields, named and ordered as its scene
// files write them, and says how it differs in one table of rules.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "games/framework/GameAnswer.h"
#include "games/framework/GameLogic.h"
#include "platform/animation/Animation.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"

namespace app {

inline constexpr int kSortingTargets = 3;

// How one sorting game differs from the others. Members of the game are named by member pointers;
// an empty one means the game has no such thing.
template <class TGame>
struct SortingRules {
  using Answers = std::vector<platform::Ref<GameAnswer>>;
  // A target picture and the targets in which it is shown: bit 0 the first, bit 1 the second, bit 2
  // the third.
  struct Visual {
    platform::Ref<platform::SceneObject> TGame::*mObject;
    unsigned mShownIn;
  };

  std::array<Answers TGame::*, kSortingTargets> mValidAnswers;  // the answers of each target
  // The operations, run as scheduled calls by name, that present the second and the third target.
  std::array<std::string_view, kSortingTargets - 1> mNextTargets;
  std::vector<Visual> mVisuals;  // switched in this order
  float mPause = 2.0f;           // seconds from a completed target to the next one
  // The third target ends the game after the pause, with the all-found sound; else at once, silently.
  bool mCompletesAfterPause = false;
  // Wrong taps cost this many seconds of the time limit instead of counting towards three.
  float TGame::*mWrongAnswerPenalty = nullptr;
  // The countdown and its ticking are held during the pause; the ticking stops before completion.
  bool mHoldsTimerInPause = false;
  // A clip of the game's own animation played when each target is completed.
  platform::Ref<platform::Animation> TGame::*mAnimation = nullptr;
  std::array<std::string_view, kSortingTargets> mCompletedClips{};
  // A picture per target that fills up with the answers found, emptied by ResetGame.
  std::array<platform::Ref<platform::Image> TGame::*, kSortingTargets> mProgress{};
  // A label that shows a text per target.
  platform::Ref<platform::Text> TGame::*mTargetLabel = nullptr;
  std::array<std::string_view, kSortingTargets> mTargetLabels{};
};

// The targets (values of a game's GameState) in which a visual is shown: ShownIn(GameState::Apa).
template <class... TStates>
constexpr unsigned ShownIn(TStates... aStates) {
  return ((1u << static_cast<unsigned>(aStates)) | ...);
}

// The base of a sorting game TGame, which derives from SortingGame<TGame> and has the fields
// mAllAnswers, mState (its GameState, one value per target in the order of play), mValidAnswerCount,
// mClipGoodAnswer, mClipBadAnswer, mClipAnswersFound, mBadAnswerCount unless wrong taps cost time, and
// a static Rules().
template <class TGame>
class SortingGame : public GameLogic {
public:
  // Listens to every tile of mAllAnswers, once each, for the whole life of the game.
  void OnCreate() override;
  void StartGame() override;
  // Back to the first target with the board enabled and no transition pending.
  void ResetGame() override;

protected:
  // The description of the fields every sorting game shares, in their places: the base's fields and
  // the board come before the valid lists, the target and its counts after them.
  static void DescribeBoard(platform::TypeBuilder<TGame>& aType);
  static void DescribeProgress(platform::TypeBuilder<TGame>& aType);
  // Ends a sorting game's description: the three clips, always its last fields, and the operations
  // that present the second and the third target, under their names in Rules().
  static void DescribeClipsAndTargets(platform::TypeBuilder<TGame>& aType);

private:
  static constexpr bool CountsWrongTaps() { return requires(TGame& aGame) { aGame.mBadAnswerCount; }; }

  TGame& Self() { return static_cast<TGame&>(*this); }
  const std::vector<platform::Ref<GameAnswer>>* ValidAnswers(int aTarget);
  void SetState(int aTarget);
  void PresentSecondTarget() { PresentNextTarget(1); }
  void PresentThirdTarget() { PresentNextTarget(2); }
  void PresentNextTarget(int aTarget);
  void OnAnswerClicked(GameAnswer& aAnswer);
  void OnRightAnswer(int aTarget, std::size_t aAnswers);
  void OnWrongAnswer();
  void CompleteTarget(int aTarget);
  void DisableAnswers();
  void PlayEffect(const std::shared_ptr<platform::AudioClip>& aClip);
};

// ---- definitions --------------------------------------------------------------------------------------

template <class TGame>
void SortingGame<TGame>::OnCreate() {
  const auto& lRules = TGame::Rules();
  if (lRules.mAnimation != nullptr) Self().*lRules.mAnimation = GetComponent<platform::Animation>();
  for (const auto& lAnswer : Self().mAllAnswers) {
    if (!lAnswer) continue;
    // A tile listed twice must not count twice.
    lAnswer->EventClicked.Unsubscribe(this, &SortingGame::OnAnswerClicked);
    lAnswer->EventClicked.Subscribe(this, &SortingGame::OnAnswerClicked);
  }
}

template <class TGame>
void SortingGame<TGame>::StartGame() {
  GameLogic::StartGame();
  if constexpr (CountsWrongTaps()) Self().mBadAnswerCount = 0;
  SetState(0);
}

template <class TGame>
void SortingGame<TGame>::ResetGame() {
  GameLogic::ResetGame();
  const auto& lRules = TGame::Rules();
  if constexpr (CountsWrongTaps()) Self().mBadAnswerCount = 0;
  for (const std::string_view lOperation : lRules.mNextTargets) CancelScheduled(lOperation);
  if (lRules.mCompletesAfterPause) CancelScheduled("GameCompleted");
  SetState(0);
  for (const auto lProgress : lRules.mProgress) {
    if (lProgress != nullptr && Self().*lProgress) (Self().*lProgress)->SetFillAmount(0.0f);
  }
}

template <class TGame>
void SortingGame<TGame>::DescribeBoard(platform::TypeBuilder<TGame>& aType) {
  aType.template Base<GameLogic>();
  MT_FIELD(aType, mAllAnswers);
}

template <class TGame>
void SortingGame<TGame>::DescribeProgress(platform::TypeBuilder<TGame>& aType) {
  MT_FIELD(aType, mState);
  MT_FIELD(aType, mValidAnswerCount);
  if constexpr (CountsWrongTaps()) MT_FIELD(aType, mBadAnswerCount);
}

template <class TGame>
void SortingGame<TGame>::DescribeClipsAndTargets(platform::TypeBuilder<TGame>& aType) {
  MT_FIELD(aType, mClipGoodAnswer);
  MT_FIELD(aType, mClipBadAnswer);
  MT_FIELD(aType, mClipAnswersFound);
  const auto& lRules = TGame::Rules();
  aType.Operation(std::string(lRules.mNextTargets[0]), static_cast<void (TGame::*)()>(&SortingGame::PresentSecondTarget));
  aType.Operation(std::string(lRules.mNextTargets[1]), static_cast<void (TGame::*)()>(&SortingGame::PresentThirdTarget));
}

template <class TGame>
const std::vector<platform::Ref<GameAnswer>>* SortingGame<TGame>::ValidAnswers(int aTarget) {
  if (aTarget < 0 || aTarget >= kSortingTargets) return nullptr;
  return &(Self().*TGame::Rules().mValidAnswers[static_cast<std::size_t>(aTarget)]);
}

template <class TGame>
void SortingGame<TGame>::SetState(int aTarget) {
  const auto& lRules = TGame::Rules();
  Self().mState = static_cast<typename TGame::GameState>(aTarget);
  Self().mValidAnswerCount = 0;
  for (const auto& lVisual : lRules.mVisuals) {
    const auto& lObject = Self().*lVisual.mObject;
    if (lObject) lObject->SetActive(((lVisual.mShownIn >> aTarget) & 1u) != 0);
  }
  if (lRules.mTargetLabel != nullptr && Self().*lRules.mTargetLabel) {
    (Self().*lRules.mTargetLabel)->SetText(std::string(lRules.mTargetLabels[static_cast<std::size_t>(aTarget)]));
  }
  // Answers found for the previous target are offered again: one answer may belong to two targets.
  for (const auto& lAnswer : Self().mAllAnswers) {
    if (lAnswer) lAnswer->Reset();
  }
}

template <class TGame>
void SortingGame<TGame>::PresentNextTarget(int aTarget) {
  // A time-out during the pause has ended the game: its board stays as it was left.
  if (!mIsActive) return;
  if (TGame::Rules().mHoldsTimerInPause) {
    mTimerPaused = false;
    // A paused source reports that it is not playing; one the player paused stays so until unpaused.
    if (mSourceTicking && mSourceTicking->IsPaused() && !mIsPaused) mSourceTicking->UnPause();
  }
  SetState(aTarget);
}

template <class TGame>
void SortingGame<TGame>::OnAnswerClicked(GameAnswer& aAnswer) {
  if (!mIsActive || mIsPaused) {
    // The tile locks itself after every tap; one the game does not take stays tappable.
    aAnswer.DelayedReset(0.0f);
    return;
  }
  const int lTarget = static_cast<int>(Self().mState);
  const auto* lValid = ValidAnswers(lTarget);
  bool lCorrect = false;
  if (lValid != nullptr) {
    for (const auto& lAnswer : *lValid) lCorrect = lCorrect || lAnswer.Get() == &aAnswer;
  }
  aAnswer.SetResult(lCorrect);
  if (lCorrect) {
    OnRightAnswer(lTarget, lValid->size());
  } else {
    OnWrongAnswer();
  }
}

template <class TGame>
void SortingGame<TGame>::OnRightAnswer(int aTarget, std::size_t aAnswers) {
  const int lFound = ++Self().mValidAnswerCount;
  const auto lProgress = TGame::Rules().mProgress[static_cast<std::size_t>(aTarget)];
  if (lProgress != nullptr && Self().*lProgress) {
    (Self().*lProgress)->SetFillAmount(static_cast<float>(lFound) / static_cast<float>(aAnswers));
  }
  if (static_cast<std::size_t>(lFound) < aAnswers) {
    PlayEffect(Self().mClipGoodAnswer);
  } else {
    CompleteTarget(aTarget);
  }
}

template <class TGame>
void SortingGame<TGame>::OnWrongAnswer() {
  if constexpr (CountsWrongTaps()) {
    if (++Self().mBadAnswerCount > 2) {
      GameOver();
      return;
    }
  } else {
    const float lPenalty = Self().*TGame::Rules().mWrongAnswerPenalty;
    mTimeLeft = std::ceil(std::clamp(mTimeLeft - lPenalty, 0.0f, std::max(mTimeLimit, 0.0f)));
  }
  PlayEffect(Self().mClipBadAnswer);
}

template <class TGame>
void SortingGame<TGame>::CompleteTarget(int aTarget) {
  const auto& lRules = TGame::Rules();
  const bool lLast = aTarget == kSortingTargets - 1;
  if (lLast && !lRules.mCompletesAfterPause) {
    GameCompleted();
    return;
  }
  if (lRules.mHoldsTimerInPause) {
    mTimerPaused = true;
    if (mSourceTicking && mSourceTicking->IsPlaying()) {
      if (lLast) {
        mSourceTicking->Stop();
      } else {
        mSourceTicking->Pause();
      }
    }
  }
  PlayEffect(Self().mClipAnswersFound);
  DisableAnswers();
  const std::string_view lClip = lRules.mCompletedClips[static_cast<std::size_t>(aTarget)];
  if (lRules.mAnimation != nullptr && !lClip.empty() && Self().*lRules.mAnimation) (Self().*lRules.mAnimation)->Play(lClip);
  Schedule(lLast ? std::string_view("GameCompleted") : lRules.mNextTargets[static_cast<std::size_t>(aTarget)], lRules.mPause);
}

template <class TGame>
void SortingGame<TGame>::DisableAnswers() {
  for (const auto& lAnswer : Self().mAllAnswers) {
    if (lAnswer) lAnswer->SetDisabled(true);
  }
}

template <class TGame>
void SortingGame<TGame>::PlayEffect(const std::shared_ptr<platform::AudioClip>& aClip) {
  if (aClip && Main::Instance) Main::Instance->PlayEffect(aClip);
}

}  // namespace app
