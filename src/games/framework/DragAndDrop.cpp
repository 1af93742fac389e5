#include "games/framework/DragAndDrop.h"

#include "games/framework/FingerDrag.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Describe.h"
#include "platform/ui/RectTransform.h"

namespace app {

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
  if (mIsInPlace || !mTransform) return;
  if (FingerDrag::Begin(*mTransform, mDragStartPos, mOffset)) mIsDragging = true;
}

void DragAndDrop::OnAfterFrame() {
  if (mIsInPlace || !mIsDragging || !mTransform) return;
  if (!FingerDrag::Follow(*mTransform, mOffset)) OnPointerUp(platform::PointerEventData{});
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
  return FingerDrag::IsInside(aTransform, aVector);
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
