/*
 * Follows one finger from frame to frame and turns a full swipe across a word into a find.
 * mIsActive carries the swipe between frames: OnFrame sets it when a touch begins in the start
 * area, drops it as soon as a condition fails, and judges the find when the finger lifts.
 * mIsCompleted then stops the watching until Reset.
 */
#include "games/Game03_Word.h"

#include "games/framework/FingerDrag.h"
#include "games/framework/GameLogic.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Input.h"
#include "platform/scene/Describe.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "speech/Speech.h"

namespace app {

void Game03_Word::OnCreate() {
  mTransform = &platform::RectTransform::Of(GetObject());
  mGame = GetComponentInParent<GameLogic>();
}

// A word with no GameLogic above it watches all the time.
bool Game03_Word::IsWatching() const { return !mGame || (mGame->mIsActive && !mGame->mIsPaused); }

void Game03_Word::OnFrame() {
  if (mIsCompleted) return;
  if (!IsWatching()) {
    // A swipe cut off by a pause must begin anew; it does not resume.
    mIsActive = false;
    return;
  }
  const platform::Input& lInput = platform::Services::Get<platform::Input>(*GetEngine());
  if (!mIsActive) {
    if (lInput.TouchCount() != 1) return;
    const platform::Touch& lTouch = lInput.GetTouch(0);
    const platform::Vector3 lPoint(lTouch.mPosition.x, lTouch.mPosition.y, 0.0f);
    // Only a touch that begins here counts; a finger sliding in from elsewhere starts nothing.
    if (lTouch.mPhase == platform::TouchPhase::Began && mTouchStartRect && IsVectorInside(*mTouchStartRect, lPoint)) {
      mIsActive = true;
    }
    return;
  }
  if (lInput.TouchCount() != 1) {
    mIsActive = false;
    return;
  }
  const platform::Touch& lTouch = lInput.GetTouch(0);
  const platform::Vector3 lPoint(lTouch.mPosition.x, lTouch.mPosition.y, 0.0f);
  // Tested before the phase, so the point of lifting must lie inside the word as well as in the
  // end area.
  if (!mTransform || !IsVectorInside(*mTransform, lPoint)) {
    mIsActive = false;
    return;
  }
  if (lTouch.mPhase == platform::TouchPhase::Cancelled) {
    // Taken away by the system, not lifted by the player: no find.
    mIsActive = false;
    return;
  }
  if (lTouch.mPhase != platform::TouchPhase::Ended) return;
  mIsActive = false;
  if (!mTouchEndRect || !IsVectorInside(*mTouchEndRect, lPoint)) return;
  // Set before the event is raised, so that the word already counts as found when the listeners
  // run.
  mIsCompleted = true;
  for (const auto& lGraphic : mCompleteGraphics) {
    if (lGraphic) lGraphic->SetActive(true);
  }
  // Said first: the result panel that the last find opens is read after it.
  if (mWord) Speech::Get(*GetEngine()).Speak(mWord->GetText());
  EventCompleted.Raise();
}

void Game03_Word::ListSpokenTexts(std::vector<std::string>& aOut) const {
  if (mWord) aOut.push_back(mWord->GetText());
}

void Game03_Word::Reset() {
  mIsActive = false;
  mIsCompleted = false;
  for (const auto& lGraphic : mCompleteGraphics) {
    if (lGraphic) lGraphic->SetActive(false);
  }
}

bool Game03_Word::IsVectorInside(const platform::RectTransform& aTransform, platform::Vector3 aVector) {
  return FingerDrag::IsInside(aTransform, aVector);
}

void Game03_Word::Describe(platform::TypeBuilder<Game03_Word>& aType) {
  MT_FIELD(aType, mIsActive);
  MT_FIELD(aType, mIsCompleted);
  MT_FIELD(aType, mTouchStartRect);
  MT_FIELD(aType, mTouchEndRect);
  MT_FIELD(aType, mTolerance);
  MT_FIELD(aType, mCompleteGraphics);
  MT_FIELD(aType, mWord);
  aType.Operation("Reset", &Game03_Word::Reset);
}

MT_COMPONENT(Game03_Word)

}  // namespace app
