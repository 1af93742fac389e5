#include "games/framework/DragAndDrop.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Input.h"
#include "platform/scene/Describe.h"
#include "platform/ui/RectTransform.h"

namespace app {

namespace {
bool OneTouch() { return platform::Input::Get().TouchCount() == 1; }
}  // namespace

void DragAndDrop::OnCreate() {
  mTransform = &platform::RectTransform::Of(GetObject());
  // Without a target every drop goes back: a scene fault that would otherwise only look like a
  // game that cannot be won.
  if (!mTarget) platform::Log::Error("DragAndDrop.OnCreate(): " + GetObject().Path() + " has no mTarget!");
  if (mRootBase) GetObject().SetParent(&mRootBase->GetObject());
  mHome = GetObject().GetParent();
  // Taken under the base, so that a piece laid out under another parent goes back to the place it
  // started from, not to its old local position read in the base's space.
  mStartPos = mTransform->LocalPosition();
  mHasStart = true;
  if (mBackground) mBackground->SetActive(true);
}

void DragAndDrop::OnPointerDown(const platform::PointerEventData&) {
  if (mIsInPlace || !OneTouch() || !mTransform) return;
  mIsDragging = true;
  const platform::Vector2 lPointer = platform::Input::Get().PointerPosition();
  mDragStartPos = platform::Vector3(lPointer.x, lPointer.y, 0.0f);
  mOffset = mTransform->Position() - mDragStartPos;
}

void DragAndDrop::OnAfterFrame() {
  if (mIsInPlace || !mIsDragging || !mTransform) return;
  const platform::Input& lInput = platform::Input::Get();
  if (!OneTouch()) {
    OnPointerUp(platform::PointerEventData{});
    return;
  }
  const platform::Touch& lTouch = lInput.GetTouch(0);
  if (lTouch.mPhase == platform::TouchPhase::Moved) {
    mTransform->SetPosition(platform::Vector3(lTouch.mPosition.x + mOffset.x, lTouch.mPosition.y + mOffset.y, 0.0f));
  }
}

void DragAndDrop::OnPointerUp(const platform::PointerEventData&) {
  if (mIsInPlace || !mTransform) return;
  mIsDragging = false;
  const platform::Vector3 lPosition = mTransform->Position();
  if (mTarget && mTarget->GetObject().IsActiveSelf() && mTarget->GetObject().IsActiveInHierarchy() &&
      IsVectorInside(*mTarget, lPosition)) {
    mIsInPlace = true;
    mTransform->SetPosition(mTarget->Position());
    if (mBackground) mBackground->SetActive(false);
    if (mChangeRootToTarget) GetObject().SetParent(&mTarget->GetObject());
    EventInPlace.Raise();
    return;
  }
  mTransform->SetLocalPosition(mStartPos);
}

void DragAndDrop::Reset() {
  if (mHasStart) {
    if (mRootBase) {
      GetObject().SetParent(&mRootBase->GetObject());
    } else if (mHome) {
      GetObject().SetParent(mHome.Get());
    }
  }
  mIsDragging = false;
  mIsInPlace = false;
  // A flag, not a zero test of the start: a piece laid out at exactly (0, 0) goes back too.
  if (mHasStart && mTransform) mTransform->SetLocalPosition(mStartPos);
  if (!GetObject().IsActiveSelf()) GetObject().SetActive(true);
  if (mBackground) mBackground->SetActive(true);
}

bool DragAndDrop::IsVectorInside(const platform::RectTransform& aTransform, platform::Vector3 aVector) {
  return platform::RectangleContainsScreenPoint(aTransform, platform::Vector2(aVector.x, aVector.y));
}

void DragAndDrop::Describe(platform::TypeBuilder<DragAndDrop>& aType) {
  MT_FIELD(aType, mTarget);
  MT_FIELD(aType, mBackground);
  MT_FIELD(aType, mIsDragging);
  MT_FIELD(aType, mIsInPlace);
  MT_FIELD(aType, mRootBase);
  MT_FIELD(aType, mChangeRootToTarget);
  aType.Operation("Reset", &DragAndDrop::Reset);
}

MT_COMPONENT(DragAndDrop)

}  // namespace app
