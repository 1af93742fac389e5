/*
 * Keeps a pressed flag from pointer-down and pointer-up, and sends pointer clicks and clicks from
 * code through one interactable check before the listeners run.
 */
#include "platform/ui/Button.h"

#include "platform/scene/Describe.h"

namespace platform {

void Button::Describe(TypeBuilder<Button>& aType) {
  aType.Base<Selectable>();
  MT_FIELD(aType, mOnClick);
  aType.Operation("Click", &Button::Click);
}
MT_COMPONENT(Button)

void Button::OnPointerDown(const PointerEventData&) { mPressed = IsInteractable(); }

void Button::OnPointerUp(const PointerEventData&) { mPressed = false; }

void Button::OnPointerClick(const PointerEventData&) { Click(); }

// A hidden component receives no pointer-up, so the flag is cleared here.
void Button::OnHidden() { mPressed = false; }

void Button::Click() {
  if (!IsInteractable()) return;
  mOnClick.Invoke();
}

}  // namespace platform
