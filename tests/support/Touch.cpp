/*
 * Turns scripted finger and mouse actions into calls on the harness's platform::Input, then steps
 * the engine so that they take effect. The overloads that take a path find a screen point through
 * ScreenCenter() and pass it to those that take a point. Tap(), Drag() and TypeOnPad() are built
 * from the single steps, so each of their phases gets its own frame. The functions ending in All
 * feed every finger before one shared step.
 */
#include "support/Touch.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/device/Input.h"
#include "platform/ui/RectTransform.h"

namespace test {
namespace {

// Leaves aPosition as it was when the finger is not down.
bool FingerPosition(Harness& aHarness, int aFinger, platform::Vector2& aPosition) {
  for (const platform::Touch& lTouch : aHarness.Service<platform::Input>().Touches()) {
    if (lTouch.mFingerId == aFinger) {
      aPosition = lTouch.mPosition;
      return true;
    }
  }
  return false;
}

}  // namespace

platform::Vector2 ScreenCenter(Harness& aHarness, std::string_view aPath) {
  platform::SceneObject* lObject = aHarness.Find(aPath);
  if (lObject == nullptr) {
    // ADD_FAILURE() does not end the test, so a touch by path still goes on, at (0, 0).
    ADD_FAILURE() << "no object " << aPath;
    return {0.0f, 0.0f};
  }
  const platform::RectTransform* lRect = lObject->GetComponent<platform::RectTransform>();
  if (lRect == nullptr) {
    ADD_FAILURE() << aPath << " has no RectTransform";
    return {0.0f, 0.0f};
  }
  return platform::Vector2(lRect->LocalPointToScreen(lRect->GetRect().Center()));
}

void TouchDown(Harness& aHarness, platform::Vector2 aPoint, int aFinger) {
  aHarness.Service<platform::Input>().PressTouch(aFinger, aPoint);
  aHarness.Step();
}

void TouchDown(Harness& aHarness, std::string_view aPath, int aFinger) {
  TouchDown(aHarness, ScreenCenter(aHarness, aPath), aFinger);
}

void TouchMove(Harness& aHarness, platform::Vector2 aTo, int aFinger, int aFrames) {
  platform::Vector2 lFrom;
  // The path starts where the input has the finger now. When it is not down, no frame runs.
  if (!FingerPosition(aHarness, aFinger, lFrom)) {
    ADD_FAILURE() << "finger " << aFinger << " is not down";
    return;
  }
  // Zero or fewer frames count as one, which also keeps the division below from dividing by zero.
  const int lFrames = aFrames < 1 ? 1 : aFrames;
  for (int lFrame = 1; lFrame <= lFrames; ++lFrame) {
    const float lFraction = static_cast<float>(lFrame) / static_cast<float>(lFrames);
    // Each point is worked out from the start, so rounding does not add up and the last fraction
    // is exactly 1: from 0 to 100 in 5 frames gives 20, 40, 60, 80, 100.
    aHarness.Service<platform::Input>().MoveTouch(aFinger, lFrom + (aTo - lFrom) * lFraction);
    aHarness.Step();
  }
}

void TouchMove(Harness& aHarness, std::string_view aPath, int aFinger, int aFrames) {
  // The target is looked up once, before the first step; an object that moves meanwhile is not
  // followed.
  TouchMove(aHarness, ScreenCenter(aHarness, aPath), aFinger, aFrames);
}

void TouchUp(Harness& aHarness, int aFinger) {
  aHarness.Service<platform::Input>().ReleaseTouch(aFinger);
  aHarness.Step();
}

void TouchCancel(Harness& aHarness, int aFinger) {
  aHarness.Service<platform::Input>().CancelTouch(aFinger);
  aHarness.Step();
}

void Tap(Harness& aHarness, platform::Vector2 aPoint, int aFinger) {
  TouchDown(aHarness, aPoint, aFinger);
  TouchUp(aHarness, aFinger);
}

// Down and up use the same point, even if the press itself moves the object.
void Tap(Harness& aHarness, std::string_view aPath, int aFinger) { Tap(aHarness, ScreenCenter(aHarness, aPath), aFinger); }

void Drag(Harness& aHarness, platform::Vector2 aFrom, platform::Vector2 aTo, int aFrames, int aFinger) {
  // Takes aFrames + 2 frames, 7 by default, as the press and the release have one each.
  TouchDown(aHarness, aFrom, aFinger);
  TouchMove(aHarness, aTo, aFinger, aFrames);
  TouchUp(aHarness, aFinger);
}

void TouchDownAll(Harness& aHarness, std::initializer_list<Finger> aFingers) {
  // A Step() inside the loop would spread the fingers over several frames.
  for (const Finger& lFinger : aFingers) aHarness.Service<platform::Input>().PressTouch(lFinger.mId, lFinger.mPoint);
  aHarness.Step();
}

void TouchUpAll(Harness& aHarness, std::initializer_list<int> aFingers) {
  for (int lFinger : aFingers) aHarness.Service<platform::Input>().ReleaseTouch(lFinger);
  aHarness.Step();
}

void MouseMove(Harness& aHarness, platform::Vector2 aPoint) {
  aHarness.Service<platform::Input>().MovePointer(aPoint);
  aHarness.Step();
}

void MouseButton(Harness& aHarness, bool aHeld, int aButton) {
  // Sets only whether the button is held, so a click takes two calls, true and then false.
  aHarness.Service<platform::Input>().SetPointerButton(aButton, aHeld);
  aHarness.Step();
}

void TypeOnPad(Harness& aHarness, const std::string& aCheck, int aNumber) {
  const std::string lPad = aCheck + "/Window/Panel/Pad/";
  // 42 taps Key4, Key2 and then Ok, six frames in all. aNumber must not be negative, as the minus
  // sign would be looked up as a key.
  for (char lDigit : std::to_string(aNumber)) Tap(aHarness, lPad + "Key" + lDigit);
  Tap(aHarness, lPad + "Ok");
}

}  // namespace test
