#pragma once

#include <array>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Services.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };
constexpr std::array<std::string_view, 5> EnumNamesOf(TouchPhase) {
  return {"Began", "Moved", "Stationary", "Ended", "Cancelled"};
}

// One finger on the screen in this frame. Positions are screen pixels, origin bottom left.
struct Touch {
  int mFingerId = 0;
  TouchPhase mPhase = TouchPhase::Began;
  Vector2 mPosition{0.0f, 0.0f};
  Vector2 mDeltaPosition{0.0f, 0.0f};
};

// Touch and pointer input of an engine, one snapshot per frame (taken in the Input stage).
//
// Touches are listed in the order their fingers went down. A touch is reported Began in the frame
// its finger went down, Moved or Stationary while it stays, and Ended or Cancelled in the frame it
// was lifted (it is gone from the next frame). A finger that goes down and up between two frames is
// reported Began in one frame and Ended in the next, so no tap is lost.
//
// The pointer position follows the first touch while touches are down and the mouse otherwise; the
// pointer buttons are held only by a real mouse (the desktop backend also turns the left button into
// a touch).
//
// Backends (and headless tests) feed raw input with the Press/Move/Release calls; they take effect at
// the next snapshot, in the order they were made.
class Input : public Service, public FrameSystem {
public:
  static constexpr int kButtonCount = 3;

  void RunStage(FrameStage aStage) override;

  // ---- this frame
  int TouchCount() const { return static_cast<int>(mTouches.size()); }
  // The touch at aIndex (0 is the first); out of range logs an error and gives an empty touch.
  const Touch& GetTouch(int aIndex) const;
  const std::vector<Touch>& Touches() const { return mTouches; }
  // Button 0 is the primary (left) button.
  bool GetPointerButton(int aButton = 0) const;
  bool GetPointerButtonDown(int aButton = 0) const;  // went down in this frame
  bool GetPointerButtonUp(int aButton = 0) const;    // came up in this frame
  Vector2 PointerPosition() const { return mPointerPosition; }

  // ---- raw input, applied at the next snapshot
  void PressTouch(int aFingerId, Vector2 aPosition);
  void MoveTouch(int aFingerId, Vector2 aPosition);
  void ReleaseTouch(int aFingerId);
  void CancelTouch(int aFingerId);
  void MovePointer(Vector2 aPosition);
  void SetPointerButton(int aButton, bool aHeld);
  // Fingers down in the raw input (what the next snapshot will hold, before lifts are reported).
  bool IsFingerDown(int aFingerId) const;

private:
  enum class RawKind { TouchDown, TouchMove, TouchUp, TouchCancel, PointerMove, ButtonDown, ButtonUp };
  struct RawEvent {
    RawKind mKind;
    int mId = 0;  // finger id or button
    Vector2 mPosition{0.0f, 0.0f};
  };

  void TakeSnapshot();
  Touch* FindTouch(int aFingerId);

  std::deque<RawEvent> mQueue;
  std::vector<int> mRawFingers;  // fingers down in the raw input
  std::vector<Touch> mTouches;
  std::array<bool, kButtonCount> mButtons{};
  std::array<bool, kButtonCount> mButtonsDown{};
  std::array<bool, kButtonCount> mButtonsUp{};
  Vector2 mPointerPosition{0.0f, 0.0f};
  Vector2 mMousePosition{0.0f, 0.0f};
};

}  // namespace platform
