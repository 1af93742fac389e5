#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class RectTransform;
}  // namespace platform

namespace app {

class GameLogic;

// The trail of a one-finger swipe across mArea, drawn while the finger moves: mTrail (a bar under
// mArea, anchored at its centre) stretches from where the finger went down to where it is, and goes
// when the finger lifts. Under a game it draws only while the game runs and is not paused.
class SwipeTrail : public platform::Component {
public:
  platform::Ref<platform::RectTransform> mArea;
  platform::Ref<platform::RectTransform> mTrail;
  float mThickness = 60.0f;  // in mArea's units

  void OnCreate() override;
  void OnFrame() override;

  static void Describe(platform::TypeBuilder<SwipeTrail>& aType);

private:
  void Hide();

  platform::Ref<GameLogic> mGame;
  bool mSwiping = false;
  platform::Vector2 mFrom{0.0f, 0.0f};  // in mArea's own space
};

}  // namespace app
