#include "games/Game10_Item.h"

#include "platform/core/SceneObject.h"
#include "platform/device/Input.h"
#include "platform/scene/Describe.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace app {

namespace {
bool OneTouch() { return platform::Input::Get().TouchCount() == 1; }
}  // namespace

void Game10_Item::OnCreate() {
  mTransform = &platform::RectTransform::Of(GetObject());
  mStartPos = mTransform->LocalPosition();
}

void Game10_Item::OnPointerDown(const platform::PointerEventData&) {
  if (!mIsActive || !OneTouch() || !mTransform) return;
  mIsDragging = true;
  const platform::Vector2 lPointer = platform::Input::Get().PointerPosition();
  mDragStartPos = platform::Vector3(lPointer.x, lPointer.y, 0.0f);
  mOffset = mTransform->Position() - mDragStartPos;
}

void Game10_Item::OnAfterFrame() {
  if (!mIsActive || !mIsDragging || !mTransform) return;
  if (!OneTouch()) {
    OnPointerUp(platform::PointerEventData{});
    return;
  }
  const platform::Touch& lTouch = platform::Input::Get().GetTouch(0);
  if (lTouch.mPhase == platform::TouchPhase::Moved) {
    mTransform->SetPosition(platform::Vector3(lTouch.mPosition.x + mOffset.x, lTouch.mPosition.y + mOffset.y, 0.0f));
  }
}

void Game10_Item::OnPointerUp(const platform::PointerEventData&) {
  if (!mIsActive || !mTransform) return;
  mIsDragging = false;
  const platform::Vector3 lPosition = mTransform->Position();
  if (mTargetValid && IsVectorInside(*mTargetValid, lPosition)) {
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
  if (mTransform) mTransform->SetLocalPosition(mStartPos);
}

bool Game10_Item::IsVectorInside(const platform::RectTransform& aTransform, platform::Vector3 aVector) {
  return platform::RectangleContainsScreenPoint(aTransform, platform::Vector2(aVector.x, aVector.y));
}

void Game10_Item::Describe(platform::TypeBuilder<Game10_Item>& aType) {
  MT_FIELD(aType, mText);
  MT_FIELD(aType, mTargetValid);
  MT_FIELD(aType, mTargetInvalid);
  MT_FIELD(aType, mIsActive);
  MT_FIELD(aType, mIsDragging);
  aType.Operation("Reset", &Game10_Item::Reset);
}

MT_COMPONENT(Game10_Item)

}  // namespace app
