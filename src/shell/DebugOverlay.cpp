/*
 * Sets the panel's first visibility from the settings, then reverses it at each press of F3.
 */
#include "shell/DebugOverlay.h"

#include "platform/core/SceneObject.h"
#include "platform/device/Input.h"
#include "platform/device/Settings.h"
#include "platform/scene/Describe.h"

namespace app {

void DebugOverlay::OnCreate() {
  if (mPanel) mPanel->SetActive(platform::Services::Get<platform::Settings>(*GetEngine()).mDebugOverlay);
}

void DebugOverlay::OnFrame() {
  // The panel's own flag is read, not its visibility on screen, so a press reverses what was last
  // set here.
  if (mPanel && platform::Services::Get<platform::Input>(*GetEngine()).GetKeyDown(platform::Key::F3)) mPanel->SetActive(!mPanel->IsActiveSelf());
}

void DebugOverlay::Describe(platform::TypeBuilder<DebugOverlay>& aType) { MT_FIELD(aType, mPanel); }

MT_COMPONENT(DebugOverlay)

}  // namespace app
