#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneEvent.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Graphic;

// An on/off control: a click while interactable flips it. mGraphic (a check mark) is enabled while
// it is on. Every change of the value invokes mOnValueChanged, which passes the new value to the
// listeners with a bool parameter and no argument of their own, and raises EventValueChanged with it. Like every control it takes the pointer-down itself, so that a parent that handles the
// pointer (a pointer trigger on its panel) cannot take the press, and with it the click, away.
class Toggle : public Selectable, public PointerDownHandler, public PointerClickHandler {
public:
  bool mIsOn = false;
  Ref<Graphic> mGraphic;
  SceneEvent mOnValueChanged;
  Event<bool> EventValueChanged;

  Toggle();

  static void Describe(TypeBuilder<Toggle>& aType);
  void OnCreate() override;
  void OnPointerDown(const PointerEventData& aData) override;
  void OnPointerClick(const PointerEventData& aData) override;

  bool IsOn() const { return mIsOn; }
  void SetIsOn(bool aOn);
  void SetIsOnWithoutNotify(bool aOn);
  // Flips the value when interactable.
  void Flip();

private:
  void ShowGraphic();
};

}  // namespace platform
