#pragma once

#include "platform/scene/SceneEvent.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Selectable.h"

namespace platform {

// A control that reports clicks: a pointer that goes down on it and comes up over it again while it
// is interactable. Listeners come from the scene (mOnClick) or from code (mOnClick.AddListener).
class Button : public Selectable, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
  SceneEvent mOnClick;

  static void Describe(TypeBuilder<Button>& aType);

  void OnPointerDown(const PointerEventData& aData) override;
  void OnPointerUp(const PointerEventData& aData) override;
  void OnPointerClick(const PointerEventData& aData) override;
  void OnHidden() override;

  // Clicks it from code: the listeners run when it is interactable.
  void Click();
  // A pointer is down on it.
  bool IsPressed() const { return mPressed; }

private:
  void SetPressed(bool aPressed);

  bool mPressed = false;
};

}  // namespace platform
