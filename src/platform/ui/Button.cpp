/*
 * Turns pointer events into a pressed state and runs of mOnClick; pointer clicks and calls from
 * code share Click(), which does nothing while the button is not interactable.
 */
#include "platform/ui/Button.h"

#include "platform/core/DrawnChanges.h"
#include "platform/scene/Describe.h"

namespace platform {

void Button::Describe(TypeBuilder<Button>& aType) {
  aType.Base<Selectable>();
  MT_FIELD(aType, mOnClick);
  aType.Operation("Click", &Button::Click);
}
MT_COMPONENT(Button)

void Button::OnPointerDown(const PointerEventData&) { SetPressed(IsInteractable()); }

void Button::OnPointerUp(const PointerEventData&) { SetPressed(false); }

void Button::OnPointerClick(const PointerEventData&) { Click(); }

// Hidden components get no pointer-up, so a button hidden mid-press would otherwise still count as
// pressed.
void Button::OnHidden() { SetPressed(false); }

void Button::SetPressed(bool aPressed) {
  if (mPressed == aPressed) return;
  mPressed = aPressed;
  DrawnChanges::Note();
}

void Button::Click() {
  if (!IsInteractable()) return;
  mOnClick.Invoke();
}

}  // namespace platform
