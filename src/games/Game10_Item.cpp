/*
 * Turns touches into a card drag and a verdict on the drop. OnPointerDown records the grip,
 * OnAfterFrame keeps the card under the finger, and OnPointerUp checks the card's position against
 * the plates, then raises EventPlacement or sends it back. All three do nothing while mIsActive is
 * false, which is how a placed card stays put until Reset.
 */
#include "games/Game10_Item.h"

#include "games/framework/FingerDrag.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Describe.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "speech/Speech.h"

namespace app {

void Game10_Item::OnCreate() {
  mTransform = &platform::RectTransform::Of(GetObject());
  // Kept in local coordinates, and used by both Reset and a missed drop to put the card back.
  mStartPos = mTransform->LocalPosition();
}

void Game10_Item::OnPointerDown(const platform::PointerEventData&) {
  if (!mIsActive || !mTransform) return;
  if (!FingerDrag::Begin(*mTransform, mDragStartPos, mOffset)) return;
  mIsDragging = true;
  if (mText && GetEngine() != nullptr) Speech::Get(*GetEngine()).Speak(mText->GetText());
}

void Game10_Item::ListSpokenTexts(std::vector<std::string>& aOut) const {
  if (mText) aOut.push_back(mText->GetText());
}

void Game10_Item::OnAfterFrame() {
  if (!mIsActive || !mIsDragging || !mTransform) return;
  // A drag that can no longer be followed ends as a drop at the current place. Empty data will do,
  // since OnPointerUp reads only the card's position.
  if (!FingerDrag::Follow(*mTransform, mOffset)) OnPointerUp(platform::PointerEventData{});
}

void Game10_Item::OnPointerUp(const platform::PointerEventData&) {
  if (!mIsActive || !mTransform) return;
  mIsDragging = false;
  const platform::Vector3 lPosition = mTransform->Position();
  if (mTargetValid && IsVectorInside(*mTargetValid, lPosition)) {
    // Cleared before the event, because a listener may call Reset from inside it; clearing
    // afterwards would leave the returned card impossible to drag.
    mIsActive = false;
    EventPlacement.Raise(this, true);
  } else if (mTargetInvalid && IsVectorInside(*mTargetInvalid, lPosition)) {
    mIsActive = false;
    EventPlacement.Raise(this, false);
  } else {
    mTransform->SetLocalPosition(mStartPos);
  }
}

void Game10_Item::Reset() {
  mIsActive = true;
  mIsDragging = false;
  if (mWrongMark) mWrongMark->SetActive(false);
  if (mTransform) mTransform->SetLocalPosition(mStartPos);
}

void Game10_Item::MarkWrong() {
  if (mWrongMark) mWrongMark->SetActive(true);
}

bool Game10_Item::IsVectorInside(const platform::RectTransform& aTransform, platform::Vector3 aVector) {
  return FingerDrag::IsInside(aTransform, aVector);
}

void Game10_Item::Describe(platform::TypeBuilder<Game10_Item>& aType) {
  MT_FIELD(aType, mText);
  MT_FIELD(aType, mWrongMark);
  MT_FIELD(aType, mTargetValid);
  MT_FIELD(aType, mTargetInvalid);
  MT_FIELD(aType, mIsActive);
  MT_FIELD(aType, mIsDragging);
  aType.Operation("Reset", &Game10_Item::Reset);
}

MT_COMPONENT(Game10_Item)

}  // namespace app
