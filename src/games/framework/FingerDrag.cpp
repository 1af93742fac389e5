/*
 * Turns the engine's touch input into movement of a rectangle and keeps no state of its own. Begin
 * hands the caller an offset, which goes back into Follow each frame until that gives false.
 * IsInside is a separate hit test that needs no running drag.
 */
#include "games/framework/FingerDrag.h"

#include "platform/device/Input.h"
#include "platform/ui/RectTransform.h"

namespace app {
namespace {
// The input of the engine that runs aTransform; null while it is not in a running scene.
const platform::Input* InputOf(const platform::RectTransform& aTransform) {
  platform::Engine* lEngine = aTransform.GetEngine();
  return lEngine != nullptr ? &platform::Services::Get<platform::Input>(*lEngine) : nullptr;
}
}  // namespace

bool FingerDrag::Begin(const platform::RectTransform& aTransform, platform::Vector3& aDragStart, platform::Vector3& aOffset) {
  const platform::Input* lInput = InputOf(aTransform);
  if (lInput == nullptr || lInput->TouchCount() != 1) return false;
  const platform::Vector2 lPointer = lInput->PointerPosition();
  aDragStart = platform::Vector3(lPointer.x, lPointer.y, 0.0f);
  // Pressed at (310, 190) on a rectangle at (300, 200), the offset is (-10, 10); Follow with the
  // finger at (400, 250) then puts the rectangle at (390, 260).
  aOffset = aTransform.Position() - aDragStart;
  return true;
}

bool FingerDrag::Follow(platform::RectTransform& aTransform, platform::Vector3 aOffset) {
  const platform::Input* lInput = InputOf(aTransform);
  if (lInput == nullptr || lInput->TouchCount() != 1) return false;
  const platform::Touch& lTouch = lInput->GetTouch(0);
  // A finger at rest writes no position, yet the drag goes on.
  if (lTouch.mPhase == platform::TouchPhase::Moved) {
    aTransform.SetPosition(platform::Vector3(lTouch.mPosition.x + aOffset.x, lTouch.mPosition.y + aOffset.y, 0.0f));
  }
  return true;
}

bool FingerDrag::IsInside(const platform::RectTransform& aTransform, platform::Vector3 aPoint) {
  return platform::RectangleContainsScreenPoint(aTransform, platform::Vector2(aPoint.x, aPoint.y));
}

}  // namespace app
