#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class RectTransform;
}  // namespace platform

namespace app {

// Spins its UI element at a constant angular speed about the element's own axes.
class RotateRect : public platform::Component {
public:
  platform::Ref<platform::RectTransform> mTransform;
  platform::Vector3 mRotationSpeed{0.0f, 0.0f, 0.0f};  // degrees per second about x, y and z

  void OnCreate() override;
  void OnFrame() override;

  static void Describe(platform::TypeBuilder<RotateRect>& aType);
};

}  // namespace app
