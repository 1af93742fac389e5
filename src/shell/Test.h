#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class RectTransform;
}  // namespace platform

namespace app {

// A layout diagnostic: logs the width of its object's UI rectangle every frame.
class Test : public platform::Component {
public:
  platform::Ref<platform::RectTransform> mTransform;

  void OnCreate() override;
  void OnFrame() override;

  static void Describe(platform::TypeBuilder<Test>& aType);
};

}  // namespace app
