#include "shell/DebugOverlay.h"

#include "platform/core/SceneObject.h"
#include "platform/device/Input.h"
#include "platform/device/Settings.h"
#include "platform/scene/Describe.h"

namespace app {

void DebugOverlay::OnCreate() {
  if (mPanel) mPanel->SetActive(platform::Settings::Get().mDebugOverlay);
}

void DebugOverlay::OnFrame() {
  if (mPanel && platform::Input::Get().GetKeyDown(platform::Key::F3)) mPanel->SetActive(!mPanel->IsActiveSelf());
}

void DebugOverlay::Describe(platform::TypeBuilder<DebugOverlay>& aType) { MT_FIELD(aType, mPanel); }

MT_COMPONENT(DebugOverlay)

}  // namespace app
