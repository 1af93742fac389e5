#include "games/framework/DragAndDrop.h"

#include "games/framework/FingerDrag.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Describe.h"
#include "platform/core/Time.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"
#include "speech/Speech.h"

#include <cmath>

namespace app {

namespace {
constexpr float kLeastMissDistance = 30.0f;  // screen pixels: less is a tap, not a drop
constexpr float kShakeAmplitude = 16.0f;     // in the piece's parent's units
constexpr float kShakesPerSecond = 12.0f;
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
  if (mIsInPlace || !mTransform) return;
  if (FingerDrag::Begin(*mTransform, mDragStartPos, mOffset)) {
    mIsDragging = true;
    mShakeLeft = 0.0f;
    const auto* lCaption = GetComponentInChildren<platform::Text>(true);
    if (lCaption != nullptr && GetEngine() != nullptr) Speech::Get(*GetEngine()).Speak(lCaption->GetText());
  }
}

void DragAndDrop::ListSpokenTexts(std::vector<std::string>& aOut) const {
  if (const auto* lCaption = GetComponentInChildren<platform::Text>(true)) aOut.push_back(lCaption->GetText());
}

void DragAndDrop::OnAfterFrame() {
  if (mIsInPlace || !mTransform) return;
  if (mShakeLeft > 0.0f && !mIsDragging) {
    mShakeLeft = std::max(0.0f, mShakeLeft - platform::Time::DeltaTime());
    // A wiggle about the start that dies away.
    const float lShare = mShakeSeconds > 0.0f ? mShakeLeft / mShakeSeconds : 0.0f;
    const float lX = kShakeAmplitude * lShare * std::sin(2.0f * 3.14159265f * kShakesPerSecond * (mShakeSeconds - mShakeLeft));
    mTransform->SetLocalPosition(mStartPos + platform::Vector3(lX, 0.0f, 0.0f));
    return;
  }
  if (!mIsDragging) return;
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
  // How far the finger went (the piece follows it at mOffset).
  const platform::Vector3 lMoved = lPosition - mOffset - mDragStartPos;
  mTransform->SetLocalPosition(mStartPos);
  if (std::sqrt(lMoved.x * lMoved.x + lMoved.y * lMoved.y) < kLeastMissDistance) return;
  mShakeLeft = mShakeSeconds;
  if (mClipMissed && Main::Instance) Main::Instance->PlayEffect(mClipMissed);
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
  mShakeLeft = 0.0f;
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
  MT_FIELD(aType, mClipMissed);
  MT_FIELD(aType, mShakeSeconds);
  aType.Operation("Reset", &DragAndDrop::Reset);
}

MT_COMPONENT(DragAndDrop)

}  // namespace app
