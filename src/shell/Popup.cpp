/*
 * Plays the window's clip through Main each time the window is shown; without a clip or a Main it
 * appears silently, and closing only deactivates the object.
 */
#include "shell/Popup.h"

#include "platform/core/SceneObject.h"
#include "platform/media/AudioClip.h"
#include "platform/scene/Describe.h"
#include "shell/Main.h"

namespace app {

void Popup::OnShown() {
  if (mClipShown && Main::Instance) Main::Instance->PlayEffect(mClipShown);
}

void Popup::Close() { GetObject().SetActive(false); }

void Popup::Describe(platform::TypeBuilder<Popup>& aType) {
  MT_FIELD(aType, mClipShown);
  aType.Operation("Close", &Popup::Close);
}

MT_COMPONENT(Popup)

}  // namespace app
