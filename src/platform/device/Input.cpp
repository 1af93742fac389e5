#include "platform/device/Input.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace platform {

void Input::RunStage(FrameStage aStage) {
  if (aStage == FrameStage::Input) TakeSnapshot();
}

const Touch& Input::GetTouch(int aIndex) const {
  if (aIndex < 0 || aIndex >= TouchCount()) {
    static const Touch lNone;
    Log::Error("Input.GetTouch(): no touch " + std::to_string(aIndex) + " (there are " + std::to_string(TouchCount()) + ")");
    return lNone;
  }
  return mTouches[static_cast<std::size_t>(aIndex)];
}

bool Input::GetPointerButton(int aButton) const {
  return aButton >= 0 && aButton < kButtonCount && mButtons[static_cast<std::size_t>(aButton)];
}

bool Input::GetPointerButtonDown(int aButton) const {
  return aButton >= 0 && aButton < kButtonCount && mButtonsDown[static_cast<std::size_t>(aButton)];
}

bool Input::GetPointerButtonUp(int aButton) const {
  return aButton >= 0 && aButton < kButtonCount && mButtonsUp[static_cast<std::size_t>(aButton)];
}

void Input::PressTouch(int aFingerId, Vector2 aPosition) {
  if (!IsFingerDown(aFingerId)) mRawFingers.push_back(aFingerId);
  mQueue.push_back({RawKind::TouchDown, aFingerId, aPosition});
}

void Input::MoveTouch(int aFingerId, Vector2 aPosition) { mQueue.push_back({RawKind::TouchMove, aFingerId, aPosition}); }

void Input::ReleaseTouch(int aFingerId) {
  std::erase(mRawFingers, aFingerId);
  mQueue.push_back({RawKind::TouchUp, aFingerId, {}});
}

void Input::CancelTouch(int aFingerId) {
  std::erase(mRawFingers, aFingerId);
  mQueue.push_back({RawKind::TouchCancel, aFingerId, {}});
}

void Input::MovePointer(Vector2 aPosition) { mQueue.push_back({RawKind::PointerMove, 0, aPosition}); }

void Input::SetPointerButton(int aButton, bool aHeld) {
  if (aButton < 0 || aButton >= kButtonCount) {
    Log::Error("Input.SetPointerButton(): no button " + std::to_string(aButton));
    return;
  }
  mQueue.push_back({aHeld ? RawKind::ButtonDown : RawKind::ButtonUp, aButton, {}});
}

bool Input::IsFingerDown(int aFingerId) const {
  return std::find(mRawFingers.begin(), mRawFingers.end(), aFingerId) != mRawFingers.end();
}

namespace {

// A press or release of a button or key into this frame's state; false when it has to wait for the
// next frame (it would undo what this frame reports, or an earlier one for the same button waits).
template <std::size_t N>
bool Toggle(bool aDown, std::size_t aIndex, std::array<bool, N>& aHeld, std::array<bool, N>& aWentDown, std::array<bool, N>& aWentUp,
            std::array<bool, N>& aWaiting) {
  if (aWaiting[aIndex] || (aDown ? aWentUp[aIndex] : aWentDown[aIndex])) {
    aWaiting[aIndex] = true;
    return false;
  }
  if (aHeld[aIndex] == aDown) return true;
  aHeld[aIndex] = aDown;
  (aDown ? aWentDown : aWentUp)[aIndex] = true;
  return true;
}

}  // namespace

Touch* Input::FindTouch(int aFingerId) {
  for (Touch& lTouch : mTouches) {
    if (lTouch.mFingerId == aFingerId) return &lTouch;
  }
  return nullptr;
}

void Input::TakeSnapshot() {
  // Lifted touches leave; the others stand still until an event moves them.
  std::erase_if(mTouches, [](const Touch& aTouch) {
    return aTouch.mPhase == TouchPhase::Ended || aTouch.mPhase == TouchPhase::Cancelled;
  });
  for (Touch& lTouch : mTouches) {
    lTouch.mPhase = TouchPhase::Stationary;
    lTouch.mDeltaPosition = Vector2(0.0f, 0.0f);
  }
  mButtonsDown.fill(false);
  mButtonsUp.fill(false);
  mKeysDown.fill(false);
  mKeysUp.fill(false);

  // An event that would undo what this frame already reports for its finger, button or key (a lift of a
  // touch that began in this frame, a press of a button that came up in it) waits for the next
  // frame, and so does everything after it for the same finger or button.
  std::vector<int> lHeldFingers;
  std::array<bool, kButtonCount> lHeldButtons{};
  std::array<bool, kKeyCount> lHeldKeys{};
  std::deque<RawEvent> lLater;
  bool lMouseMoved = false;
  auto lFingerHeld = [&](int aId) { return std::find(lHeldFingers.begin(), lHeldFingers.end(), aId) != lHeldFingers.end(); };

  for (const RawEvent& lEvent : mQueue) {
    switch (lEvent.mKind) {
      case RawKind::TouchDown:
      case RawKind::TouchMove:
      case RawKind::TouchUp:
      case RawKind::TouchCancel: {
        if (lFingerHeld(lEvent.mId)) {
          lLater.push_back(lEvent);
          break;
        }
        Touch* lTouch = FindTouch(lEvent.mId);
        const bool lLifted = lTouch != nullptr && (lTouch->mPhase == TouchPhase::Ended || lTouch->mPhase == TouchPhase::Cancelled);
        const bool lIsLift = lEvent.mKind == RawKind::TouchUp || lEvent.mKind == RawKind::TouchCancel;
        if (lLifted || (lIsLift && lTouch != nullptr && lTouch->mPhase == TouchPhase::Began)) {
          lHeldFingers.push_back(lEvent.mId);
          lLater.push_back(lEvent);
          break;
        }
        if (lTouch == nullptr) {
          if (lEvent.mKind == RawKind::TouchDown) mTouches.push_back({lEvent.mId, TouchPhase::Began, lEvent.mPosition, {}});
          break;  // a move or lift of a finger that is not down: nothing
        }
        if (lIsLift) {
          lTouch->mPhase = lEvent.mKind == RawKind::TouchUp ? TouchPhase::Ended : TouchPhase::Cancelled;
          break;
        }
        // A move (or a second press of a finger that is down, taken as a move).
        lTouch->mDeltaPosition += lEvent.mPosition - lTouch->mPosition;
        lTouch->mPosition = lEvent.mPosition;
        if (lTouch->mPhase != TouchPhase::Began) {
          lTouch->mPhase = lTouch->mDeltaPosition == Vector2(0.0f, 0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        break;
      }
      case RawKind::PointerMove:
        mMousePosition = lEvent.mPosition;
        lMouseMoved = true;
        break;
      case RawKind::ButtonDown:
      case RawKind::ButtonUp:
        if (!Toggle(lEvent.mKind == RawKind::ButtonDown, static_cast<std::size_t>(lEvent.mId), mButtons, mButtonsDown, mButtonsUp,
                    lHeldButtons)) {
          lLater.push_back(lEvent);
        }
        break;
      case RawKind::KeyDown:
      case RawKind::KeyUp:
        if (!Toggle(lEvent.mKind == RawKind::KeyDown, static_cast<std::size_t>(lEvent.mId), mKeys, mKeysDown, mKeysUp, lHeldKeys)) {
          lLater.push_back(lEvent);
        }
        break;
    }
  }
  mQueue.swap(lLater);

  if (lMouseMoved) mPointerPosition = mMousePosition;
  if (!mTouches.empty()) mPointerPosition = mTouches.front().mPosition;
}

}  // namespace platform
