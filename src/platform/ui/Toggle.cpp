/*
 * Runs an on/off control: a click goes through Flip to SetIsOn, which stores the value and updates
 * the graphic before it tells the listeners, so a listener already finds the new state in place.
 */
#include "platform/ui/Toggle.h"

#include "platform/scene/Describe.h"
#include "platform/ui/Graphic.h"

namespace platform {

Toggle::Toggle() : mOnValueChanged(ArgumentCodec<bool>::TypeName()) {}

void Toggle::Describe(TypeBuilder<Toggle>& aType) {
  aType.Base<Selectable>();
  MT_FIELD(aType, mIsOn);
  MT_FIELD(aType, mGraphic);
  MT_FIELD(aType, mOnValueChanged);
  aType.Operation("SetIsOn", &Toggle::SetIsOn);
  aType.Operation("Flip", &Toggle::Flip);
}
MT_COMPONENT(Toggle)

void Toggle::OnCreate() {
  Selectable::OnCreate();
  ShowGraphic();
}

void Toggle::OnPointerDown(const PointerEventData&) {}

void Toggle::OnPointerClick(const PointerEventData&) { Flip(); }

void Toggle::Flip() {
  if (IsInteractable()) SetIsOn(!mIsOn);
}

void Toggle::SetIsOn(bool aOn) {
  // Setting the value it already has ends here, so a listener that sets the same value back starts
  // no endless round of notifications.
  if (aOn == mIsOn) return;
  SetIsOnWithoutNotify(aOn);
  mOnValueChanged.Invoke(OperationArgument(std::in_place_type<bool>, mIsOn));
  EventValueChanged.Raise(mIsOn);
}

void Toggle::SetIsOnWithoutNotify(bool aOn) {
  mIsOn = aOn;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* lGraphic = mGraphic.Get()) lGraphic->SetEnabled(mIsOn);
}

}  // namespace platform
