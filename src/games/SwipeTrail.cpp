/*
 * Redraws a single bar each frame from the current touch, without a list of points: OnFrame notes
 * where a swipe began, then stretches and turns the bar from there to the finger. mSwiping and
 * mFrom carry the swipe between frames, and Hide ends it on a lift, a second finger or a stopped
 * game.
 */
#include "games/SwipeTrail.h"

#include <cmath>

#include "games/framework/GameLogic.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Input.h"
#include "platform/scene/Describe.h"
#include "platform/ui/RectTransform.h"

namespace app {

void SwipeTrail::OnCreate() {
  mGame = GetComponentInParent<GameLogic>();
  Hide();
}

void SwipeTrail::Hide() {
  mSwiping = false;
  if (mTrail && mTrail->GetObject().IsActiveSelf()) mTrail->GetObject().SetActive(false);
}

void SwipeTrail::OnFrame() {
  if (!mArea || !mTrail) return;
  const platform::Input& lInput = platform::Services::Get<platform::Input>(*GetEngine());
  const bool lPlaying = !mGame || (mGame->mIsActive && !mGame->mIsPaused);
  // Once a second finger has ended the swipe, the one that stays down cannot resume it: a new
  // swipe needs a fresh Began.
  if (!lPlaying || lInput.TouchCount() != 1) {
    Hide();
    return;
  }
  const platform::Touch& lTouch = lInput.GetTouch(0);
  platform::Vector2 lAt;
  if (!mArea->ScreenPointToLocalPoint(lTouch.mPosition, lAt)) return;
  if (!mSwiping) {
    // A swipe is drawn from its start only when it starts on the area.
    if (lTouch.mPhase != platform::TouchPhase::Began || !mArea->ContainsScreenPoint(lTouch.mPosition)) return;
    mSwiping = true;
    mFrom = lAt;
  }
  if (lTouch.mPhase == platform::TouchPhase::Ended || lTouch.mPhase == platform::TouchPhase::Cancelled) {
    Hide();
    return;
  }
  const platform::Vector2 lAlong = lAt - mFrom;
  const float lLength = std::sqrt(lAlong.x * lAlong.x + lAlong.y * lAlong.y);
  // A round blob at a finger that has not moved yet, a bar with round ends as it moves.
  mTrail->SetPivot({0.0f, 0.5f});
  mTrail->SetAnchorMin({0.5f, 0.5f});
  mTrail->SetAnchorMax({0.5f, 0.5f});
  const float lAngle = lLength > 0.0f ? std::atan2(lAlong.y, lAlong.x) : 0.0f;
  // Half a thickness back along the swipe, which centres the round end on the start: at thickness
  // 60, a swipe of 100 to the right gives a bar from 30 left of mFrom, 160 long.
  const platform::Vector2 lBack{std::cos(lAngle) * mThickness * 0.5f, std::sin(lAngle) * mThickness * 0.5f};
  mTrail->SetAnchoredPosition(mFrom - lBack);
  mTrail->SetSizeDelta({lLength + mThickness, mThickness});
  mTrail->SetLocalEulerAngles({0.0f, 0.0f, lAngle * 180.0f / 3.14159265f});
  if (!mTrail->GetObject().IsActiveSelf()) mTrail->GetObject().SetActive(true);
}

void SwipeTrail::Describe(platform::TypeBuilder<SwipeTrail>& aType) {
  MT_FIELD(aType, mArea);
  MT_FIELD(aType, mTrail);
  MT_FIELD(aType, mThickness);
}

MT_COMPONENT(SwipeTrail)

}  // namespace app
