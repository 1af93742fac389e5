#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class CanvasGroup;
}  // namespace platform

namespace app {

// Fades a UI group in when the screen is touched and out again mDuration seconds after the last
// new touch.
class ShowOnTouch : public platform::Component {
public:
  platform::Ref<platform::CanvasGroup> mOpacityGroup;
  bool mVisibleByDefault = false;
  float mDuration = 3.0f;
  float mLastTouch = 0.0f;
  float mFadeSpeed = 1.5f;
  float mFadeTarget = 0.0f;

  void OnFirstFrame() override;
  void OnFrame() override;

  static void Describe(platform::TypeBuilder<ShowOnTouch>& aType);

private:
  void OnNewTouch();
};

}  // namespace app
