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

// The keys the app reacts to. The desktop backend maps the machine's keys onto them: Back is Escape
// and a phone's back key.
enum class Key { Back, F3 };
constexpr std::array<std::string_view, 2> EnumNamesOf(Key) { return {"Back", "F3"}; }

// One finger on the screen in this frame. Positions are screen pixels, origin bottom left.
struct Touch {
  int mFingerId = 0;
  TouchPhase mPhase = TouchPhase::Began;
  Vector2 mPosition{0.0f, 0.0f};
  Vector2 mDeltaPosition{0.0f, 0.0f};
};

// Touch, pointer and key input of an engine, one snapshot per frame (taken in the Input stage).
//
// Touches are listed in the order their fingers went down. A touch is reported Began in the frame
// its finger went down, Moved or Stationary while it stays, and Ended or Cancelled in the frame it
// was lifted (it is gone from the next frame). A finger that goes down and up between two frames is
// reported Began in one frame and Ended in the next, so no tap is lost.
//
// The pointer position follows the first touch while touches are down and the mouse otherwise; the
// pointer buttons are held only by a real mouse (the desktop backend also turns the left button into
// a touch). Keys are reported down in the frame they were pressed, held while they stay, and up in
// the frame they were let go; a key pressed and let go between two frames is down in one frame and up
// in the next.
//
// Backends (and headless tests) feed raw input with the Press/Move/Release calls; they take effect at
// the next snapshot, in the order they were made.
class Input : public Service, public FrameSystem {
public:
  static constexpr int kButtonCount = 3;
  static constexpr int kKeyCount = static_cast<int>(EnumNamesOf(Key{}).size());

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
  bool GetKey(Key aKey) const { return mKeys[Index(aKey)]; }
  bool GetKeyDown(Key aKey) const { return mKeysDown[Index(aKey)]; }  // went down in this frame
  bool GetKeyUp(Key aKey) const { return mKeysUp[Index(aKey)]; }      // came up in this frame

  // ---- raw input, applied at the next snapshot
  void PressTouch(int aFingerId, Vector2 aPosition);
  void MoveTouch(int aFingerId, Vector2 aPosition);
  void ReleaseTouch(int aFingerId);
  void CancelTouch(int aFingerId);
  void MovePointer(Vector2 aPosition);
  void SetPointerButton(int aButton, bool aHeld);
  void PressKey(Key aKey) { mQueue.push_back({RawKind::KeyDown, static_cast<int>(Index(aKey)), {}}); }
  void ReleaseKey(Key aKey) { mQueue.push_back({RawKind::KeyUp, static_cast<int>(Index(aKey)), {}}); }
  // Fingers down in the raw input (what the next snapshot will hold, before lifts are reported).
  bool IsFingerDown(int aFingerId) const;

private:
  enum class RawKind { TouchDown, TouchMove, TouchUp, TouchCancel, PointerMove, ButtonDown, ButtonUp, KeyDown, KeyUp };
  struct RawEvent {
    RawKind mKind;
    int mId = 0;  // finger id, button or key
    Vector2 mPosition{0.0f, 0.0f};
  };

  static std::size_t Index(Key aKey) { return static_cast<std::size_t>(aKey); }
  void TakeSnapshot();
  Touch* FindTouch(int aFingerId);

  std::deque<RawEvent> mQueue;
  std::vector<int> mRawFingers;  // fingers down in the raw input
  std::vector<Touch> mTouches;
  std::array<bool, kButtonCount> mButtons{};
  std::array<bool, kButtonCount> mButtonsDown{};
  std::array<bool, kButtonCount> mButtonsUp{};
  std::array<bool, kKeyCount> mKeys{};
  std::array<bool, kKeyCount> mKeysDown{};
  std::array<bool, kKeyCount> mKeysUp{};
  Vector2 mPointerPosition{0.0f, 0.0f};
  Vector2 mMousePosition{0.0f, 0.0f};
};

}  // namespace platform
