/*
 * Runs a fixed sequence of button presses, with mCurrentIndex as the measure of progress. OnCreate
 * routes each button's click to OnAnswerClicked, which compares the button's place in mAnswers
 * with that index and either plays the step and moves index and screen on, or counts a mistake.
 * Either way the remaining buttons are locked and EnableAnswers is scheduled; there the lock ends
 * or, after too many mistakes, the game does.
 */
#include "games/Game02.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "games/framework/GameAnswer.h"
#include "platform/animation/Animation.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioClip.h"
#include "platform/scene/Describe.h"
#include "shell/Main.h"

namespace app {

namespace {
constexpr float kLockSeconds = 2.0f;  // every press locks the remaining buttons this long
constexpr int kWrongPressesLost = 3;
constexpr std::string_view kClipCard = "Game02_card";

void SetShown(const platform::Ref<platform::SceneObject>& aObject, bool aShown) {
  if (aObject) aObject->SetActive(aShown);
}

void PlayEffect(const std::shared_ptr<platform::AudioClip>& aClip) {
  if (aClip && Main::Instance) Main::Instance->PlayEffect(aClip);
}
}  // namespace

void Game02::OnCreate() {
  mAnimation = GetComponent<platform::Animation>();
  for (const auto& lAnswer : mAnswers) {
    if (!lAnswer) continue;
    // A button listed twice must not count twice.
    lAnswer->EventClicked.Unsubscribe(this, &Game02::OnAnswerClicked);
    lAnswer->EventClicked.Subscribe(this, &Game02::OnAnswerClicked);
  }
}

void Game02::ResetGame() {
  GameLogic::ResetGame();
  mCurrentIndex = 0;
  mBadAnswerCount = 0;
  if (mAnimation) mAnimation->Play("Game02_base");
  ShowScreenFor(0);
  SetShown(mReceipt, true);
  for (const auto& lAnswer : mAnswers) {
    if (lAnswer) lAnswer->Reset();
  }
  // An unlock left over from the last run would end the first lock of the new one too soon.
  CancelScheduled("EnableAnswers");
}

void Game02::ShowScreenFor(int aNext) {
  if (aNext >= static_cast<int>(mAnswers.size())) aNext = 0;
  const platform::Ref<platform::SceneObject>* const lScreens[] = {&mScreenPin, &mScreenMenu, &mScreenAmount, &mScreenTakeMoney,
                                                                   &mScreenTakeReceipt};
  // Screens belong to steps 1 to 5: step 2 shows lScreens[1], the menu, and step 0 matches none,
  // so all are hidden.
  for (int lStep = 1; lStep <= static_cast<int>(std::size(lScreens)); ++lStep) SetShown(*lScreens[lStep - 1], lStep == aNext);
  // The tip comes before the PIN is typed, while it can still be followed.
  SetShown(mPopupPinHints, aNext == 1);
}

void Game02::OnAnswerClicked(GameAnswer& aAnswer) {
  if (!mIsActive || mIsPaused) {
    // The button locks itself after every press; one the game does not take stays pressable.
    aAnswer.DelayedReset(0.0f);
    return;
  }
  const auto lFound = std::find_if(mAnswers.begin(), mAnswers.end(), [&](const auto& aItem) { return aItem.Get() == &aAnswer; });
  // A button that is not in the list gives end() and counts as wrong, like one pressed out of
  // turn.
  if (lFound != mAnswers.end() && lFound - mAnswers.begin() == mCurrentIndex) {
    DoStep(mCurrentIndex);
    aAnswer.SetResult(true);
    // Moved on before DisableAnswers, which starts at this index and so leaves the button just
    // answered alone.
    ++mCurrentIndex;
    ShowScreenFor(mCurrentIndex);
    if (mCurrentIndex < static_cast<int>(mAnswers.size())) {
      PlayEffect(mClipGoodAnswer);
    } else {
      SetShown(mReceipt, false);
      GameCompleted();
    }
  } else {
    // Only counted here; EnableAnswers decides the loss when the lock ends, so the third mistake
    // loses two seconds after the press.
    ++mBadAnswerCount;
    aAnswer.SetResult(false);
    aAnswer.DelayedReset(kLockSeconds);
    PlayEffect(mClipBadAnswer);
  }
  DisableAnswers();
  Schedule("EnableAnswers", kLockSeconds);
}

// Steps 1 and 2 have no case: they only change the screen and play the good-answer sound.
void Game02::DoStep(int aIndex) {
  switch (aIndex) {
    case 0:
      PlayCard(true);
      break;
    case 3:
      PlayCard(false);
      break;
    case 4:
      if (mAnimation) mAnimation->Play("Game02_money");
      PlayEffect(mClipMoneyOut);
      break;
    case 5:
      if (mAnimation) mAnimation->Play("Game02_receipt");
      PlayEffect(mClipReceiptOut);
      break;
    default:
      break;
  }
}

void Game02::PlayCard(bool aIn) {
  PlayEffect(aIn ? mClipCardIn : mClipCardOut);
  if (!mAnimation) return;
  // The card going in, or the same clip backwards from its end for the card coming out.
  if (platform::Animation::State* lCard = mAnimation->GetState(kClipCard)) {
    // Backwards play has to begin at the clip's end, for nothing lies before time 0. Both values
    // are set each way, so that nothing set for the other direction remains.
    lCard->SetTime(aIn ? 0.0f : lCard->Length());
    lCard->SetSpeed(aIn ? 1.0f : -1.0f);
  }
  mAnimation->Play(kClipCard);
}

void Game02::DisableAnswers() {
  // A negative index cast to size_t would be huge and skip every button, hence the max. After the
  // last step nothing is left to lock.
  for (std::size_t lIndex = static_cast<std::size_t>(std::max(mCurrentIndex, 0)); lIndex < mAnswers.size(); ++lIndex) {
    if (mAnswers[lIndex]) mAnswers[lIndex]->SetDisabled(true);
  }
}

void Game02::EnableAnswers() {
  // The end came first (the time ran out during the lock): the machine stays as it was left.
  if (!mIsActive) return;
  if (mBadAnswerCount >= kWrongPressesLost) {
    GameOver();
    return;
  }
  for (std::size_t lIndex = static_cast<std::size_t>(std::max(mCurrentIndex, 0)); lIndex < mAnswers.size(); ++lIndex) {
    if (mAnswers[lIndex]) mAnswers[lIndex]->SetDisabled(false);
  }
}

void Game02::Describe(platform::TypeBuilder<Game02>& aType) {
  aType.Base<GameLogic>();
  MT_FIELD(aType, mAnswers);
  MT_FIELD(aType, mCurrentIndex);
  MT_FIELD(aType, mBadAnswerCount);
  MT_FIELD(aType, mScreenPin);
  MT_FIELD(aType, mScreenMenu);
  MT_FIELD(aType, mScreenAmount);
  MT_FIELD(aType, mReceipt);
  MT_FIELD(aType, mPopupPinHints);
  MT_FIELD(aType, mScreenTakeMoney);
  MT_FIELD(aType, mScreenTakeReceipt);
  MT_FIELD(aType, mClipGoodAnswer);
  MT_FIELD(aType, mClipBadAnswer);
  MT_FIELD(aType, mClipCardIn);
  MT_FIELD(aType, mClipCardOut);
  MT_FIELD(aType, mClipMoneyOut);
  MT_FIELD(aType, mClipReceiptOut);
  // The same name is passed to Schedule and CancelScheduled, so change all of them together.
  aType.Operation("EnableAnswers", &Game02::EnableAnswers);
}

MT_COMPONENT(Game02)

}  // namespace app
