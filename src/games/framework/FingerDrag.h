#pragma once

#include "platform/core/Math.h"

namespace platform {
class RectTransform;
}  // namespace platform

namespace app {

// The one-finger drag that the pieces and the budget cards share. It mixes the rectangle's position
// with touch positions directly, so the rectangle lives on a UI drawn in screen space without a
// camera.
struct FingerDrag {
  // A press on aTransform starts a drag only with exactly one touch on the screen (the window's left
  // mouse button is one); then aDragStart is the pointer position and aOffset the rectangle's
  // position minus it, so that the finger keeps the spot where it took the rectangle.
  static bool Begin(const platform::RectTransform& aTransform, platform::Vector3& aDragStart, platform::Vector3& aOffset);
  // Each frame of a drag: with exactly one touch, moves aTransform along with it when it moved in this
  // frame and gives true; otherwise (the finger was lifted, or a second one came) false: the drag
  // must drop where it is.
  static bool Follow(platform::RectTransform& aTransform, platform::Vector3 aOffset);
  // The screen point (aPoint x, y) lies inside aTransform as shown on the screen.
  static bool IsInside(const platform::RectTransform& aTransform, platform::Vector3 aPoint);
};

}  // namespace app
