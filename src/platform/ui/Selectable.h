#pragma once

#include <array>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/DrawnChanges.h"

namespace platform {

class RectTransform;

// How a control's own graphics show its state: greyed while it cannot be pressed and darker while
// pressed (ColorTint), or not at all (None: the control shows its state itself, as an answer tile
// tinted right or wrong does).
enum class Transition { ColorTint, None };
constexpr std::array<std::string_view, 2> EnumNamesOf(Transition) { return {"ColorTint", "None"}; }

// Base of the controls (Button, Toggle, Slider): the interactable flag. A control reacts to the
// pointer only while it is interactable: its own flag set, shown, and every canvas group above it
// interactable. Its object gets a RectTransform when it has none.
class Selectable : public Component {
public:
  bool mInteractable = true;
  Transition mTransition = Transition::ColorTint;

  static void Describe(TypeBuilder<Selectable>& aType);
  void OnCreate() override;

  bool Interactable() const { return mInteractable; }
  void SetInteractable(bool aInteractable) {
    if (mInteractable == aInteractable) return;
    mInteractable = aInteractable;
    DrawnChanges::Note();
  }
  bool IsInteractable() const;
  RectTransform* GetRectTransform() const;
};

}  // namespace platform
