/*
 * Holds the switch that controls share for taking input. Whether a control can be used is worked
 * out at each call, so a change to its groups or visibility needs no notice here.
 */
#include "platform/Selectable.h"

#include "platform/CanvasGroup.h"
#include "platform/Describe.h"
#include "platform/EventSystem.h"
#include "platform/RectTransform.h"

namespace platform {

void Selectable::Describe(TypeBuilder<Selectable>& aType) {
  aType.Field("mInteractable", &Selectable::mInteractable);
  aType.Operation("SetInteractable", &Selectable::SetInteractable);
}

void Selectable::OnCreate() {
  RectTransform::Of(GetObject());
  EventSystem::Get();
}

bool Selectable::IsInteractable() const {
  // All four must hold: a control that is switched on but hidden, or waiting to be destroyed,
  // still gives false.
  return mInteractable && IsShown() && !IsDestroyPending() && CanvasGroup::InteractableAt(GetObject());
}

RectTransform* Selectable::GetRectTransform() const { return GetObject().GetComponent<RectTransform>(); }

}  // namespace platform
