#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}  // namespace platform

namespace app {

// Shows and hides the diagnostics panel: hidden unless the debugOverlay setting (or --debug-overlay)
// shows it from the start; F3 shows or hides it. Sits on an object that stays active, so that it
// can bring the panel back.
class DebugOverlay : public platform::Component {
public:
  platform::Ref<platform::SceneObject> mPanel;

  void OnCreate() override;
  void OnFrame() override;

  static void Describe(platform::TypeBuilder<DebugOverlay>& aType);
};

}  // namespace app
