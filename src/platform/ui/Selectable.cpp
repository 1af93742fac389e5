/*
 * Gives controls their shared test for whether they may react to the pointer, and makes sure their
 * object has a RectTransform.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/Describe.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Selectable::Describe(TypeBuilder<Selectable>& aType) {
  MT_FIELD(aType, mInteractable);
  MT_FIELD(aType, mTransition);
  aType.Operation("SetInteractable", &Selectable::SetInteractable);
}

// A derived control that overrides this must call it, as Slider does, or its rectangle may be
// missing.
void Selectable::OnCreate() {
  RectTransform::Of(GetObject());
  Services::Get<EventSystem>(*GetEngine());
}

bool Selectable::IsInteractable() const {
  return mInteractable && IsShown() && !IsDestroyPending() && CanvasGroup::InteractableAt(GetObject());
}

RectTransform* Selectable::GetRectTransform() const { return GetObject().GetComponent<RectTransform>(); }

}  // namespace platform
