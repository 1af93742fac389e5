/*
 * Passes pointer-down and pointer-up on to scene events, with no interactable check of its own.
 */
#include "platform/ui/PointerTrigger.h"

#include "platform/scene/Describe.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void PointerTrigger::Describe(TypeBuilder<PointerTrigger>& aType) {
  MT_FIELD(aType, mOnPointerDown);
  MT_FIELD(aType, mOnPointerUp);
}
MT_COMPONENT(PointerTrigger)

void PointerTrigger::OnCreate() {
  RectTransform::Of(GetObject());
  // Looking the service up creates it, and it is what calls the two handlers below.
  Services::Get<EventSystem>(*GetEngine());
}

void PointerTrigger::OnPointerDown(const PointerEventData&) { mOnPointerDown.Invoke(); }

void PointerTrigger::OnPointerUp(const PointerEventData&) { mOnPointerUp.Invoke(); }

}  // namespace platform
