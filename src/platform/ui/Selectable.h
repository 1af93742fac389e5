#pragma once

#include "platform/core/Component.h"

namespace platform {

class RectTransform;

// Base of the controls (Button, Toggle, Slider): the interactable flag. A control reacts to the
// pointer only while it is interactable: its own flag set, shown, and every canvas group above it
// interactable. Its object gets a RectTransform when it has none.
class Selectable : public Component {
public:
  bool mInteractable = true;

  static void Describe(TypeBuilder<Selectable>& aType);
  void OnCreate() override;

  bool Interactable() const { return mInteractable; }
  void SetInteractable(bool aInteractable) { mInteractable = aInteractable; }
  bool IsInteractable() const;
  RectTransform* GetRectTransform() const;
};

}  // namespace platform
