/*
 * Turns a press of the back key into a click on a home control or, where none can be pressed, into
 * a switch to the library.
 */
#include "shell/BackKey.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Services.h"
#include "platform/device/Input.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Button.h"
#include "shell/Main.h"

namespace app {

void BackKey::OnFrame() {
  if (!platform::Services::Get<platform::Input>(*GetEngine()).GetKeyDown(platform::Key::Back)) return;
  for (const platform::Ref<platform::Button>& lControl : mHomeControls) {
    if (lControl && lControl->IsInteractable()) {
      lControl->Click();
      // One press clicks one control at most, so the order of mHomeControls decides when several
      // could be pressed.
      return;
    }
  }
  if (!Main::Instance) return;
  Main& lMain = *Main::Instance;
  // The information window is tested by itself too: shown over the library, it is still closed.
  const bool lInfoOpen = lMain.mInfoWindow && lMain.mInfoWindow->IsActiveInHierarchy();
  if (lMain.mState != ApplicationState::Library || lInfoOpen) lMain.ShowLibrary();
}

void BackKey::Describe(platform::TypeBuilder<BackKey>& aType) { MT_FIELD(aType, mHomeControls); }

MT_COMPONENT(BackKey)

}  // namespace app
