/*
 * Connects a button or toggle to the closest Speaker, searching from its own object up through the
 * parents and asking the first one found to speak again.
 */
#include "speech/SpeakButton.h"

#include "platform/core/Log.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "speech/Speaker.h"

namespace app {

void SpeakButton::OnCreate() {
  // The listener is found by name: "Speak" must match the operation registered in Describe.
  if (platform::Button* lButton = GetComponent<platform::Button>()) lButton->mOnClick.AddListener(*this, "Speak");
  if (platform::Toggle* lToggle = GetComponent<platform::Toggle>()) lToggle->mOnValueChanged.AddListener(*this, "Speak");
}

void SpeakButton::Speak() {
  for (const platform::SceneObject* lObject = &GetObject(); lObject != nullptr; lObject = lObject->GetParent()) {
    for (std::size_t lIndex = 0; lIndex < lObject->ComponentCount(); ++lIndex) {
      // Speaker is a separate interface beside Component, so only a dynamic_cast can tell which
      // components implement it.
      if (auto* lSpeaker = dynamic_cast<Speaker*>(lObject->GetComponentAt(lIndex))) {
        lSpeaker->SpeakAgain();
        return;
      }
    }
  }
  platform::Log::Error("SpeakButton.Speak(): nothing to read at or above " + GetObject().Path());
}

void SpeakButton::Describe(platform::TypeBuilder<SpeakButton>& aType) { aType.Operation("Speak", &SpeakButton::Speak); }

MT_COMPONENT(SpeakButton)

}  // namespace app
