/*
 * Touches and a timeout set a target opacity, and each frame moves the group's alpha one step
 * toward it.
 */
#include "shell/ShowOnTouch.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/device/Input.h"
#include "platform/scene/Describe.h"
#include "platform/ui/CanvasGroup.h"

namespace app {

void ShowOnTouch::OnFirstFrame() {
  if (mOpacityGroup) mOpacityGroup->SetAlpha(mVisibleByDefault ? 1.0f : 0.0f);
}

void ShowOnTouch::OnFrame() {
  const platform::Input& lInput = platform::Services::Get<platform::Input>(*GetEngine());
  for (const platform::Touch& lTouch : lInput.Touches()) {
    if (lTouch.mPhase == platform::TouchPhase::Began) {
      OnNewTouch();
      break;
    }
  }
  const float lNow = static_cast<float>(platform::Time::FrameTime());
  // Only a touch that begins renews mLastTouch, so a finger that stays down does not hold off the
  // fade.
  if (lNow > mLastTouch + mDuration && mFadeTarget != 0.0f) mFadeTarget = 0.0f;
  if (!mOpacityGroup) return;
  const float lAlpha = mOpacityGroup->Alpha();
  if (lAlpha != mFadeTarget) {
    const float lStep = mFadeSpeed * platform::Time::DeltaTime();
    // The last step lands exactly on the target, which the exact comparisons with the alpha rely
    // on. At speed 1.5 a frame of 0.02 s gives a step of 0.03, so 0.98 goes to 1, not to 1.01.
    if (std::fabs(mFadeTarget - lAlpha) <= lStep) {
      mOpacityGroup->SetAlpha(mFadeTarget);
    } else {
      mOpacityGroup->SetAlpha(lAlpha + (mFadeTarget > lAlpha ? lStep : -lStep));
    }
  }
}

void ShowOnTouch::OnNewTouch() {
  mLastTouch = static_cast<float>(platform::Time::FrameTime());
  if (!mOpacityGroup || mOpacityGroup->Alpha() != 1.0f) mFadeTarget = 1.0f;
}

void ShowOnTouch::Describe(platform::TypeBuilder<ShowOnTouch>& aType) {
  MT_FIELD(aType, mOpacityGroup);
  MT_FIELD(aType, mVisibleByDefault);
  MT_FIELD(aType, mDuration);
  MT_FIELD(aType, mLastTouch);
  MT_FIELD(aType, mFadeSpeed);
  MT_FIELD(aType, mFadeTarget);
}

MT_COMPONENT(ShowOnTouch)

}  // namespace app
