#pragma once

#include "platform/core/Component.h"

namespace app {

// The one behaviour of the splash scene: after mDelay seconds it replaces the splash scene with the
// scene named "main".
class SplashScreen : public platform::Component {
public:
  float mDelay = 3.0f;

  void OnFirstFrame() override;

  static void Describe(platform::TypeBuilder<SplashScreen>& aType);

private:
  void LoadMain();
};

}  // namespace app
