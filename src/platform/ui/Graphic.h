#pragma once

#include "platform/core/Component.h"
#include "platform/core/DrawnChanges.h"
#include "platform/core/Math.h"

namespace platform {

class RectTransform;

// Base of what a canvas draws (Image, Text): a colour and whether the pointer can hit it. A graphic
// is drawn while it is shown (its object active and the component enabled); its object gets a
// RectTransform when it has none.
class Graphic : public Component {
public:
  Color mColor;
  bool mRaycastTarget = true;

  static void Describe(TypeBuilder<Graphic>& aType);
  void OnCreate() override;

  const Color& GetColor() const { return mColor; }
  void SetColor(const Color& aColor) {
    if (mColor == aColor) return;
    mColor = aColor;
    DrawnChanges::Note();
  }
  bool IsRaycastTarget() const { return mRaycastTarget; }
  void SetRaycastTarget(bool aTarget) { mRaycastTarget = aTarget; }

  RectTransform* GetRectTransform() const;
  // How a control's own graphics are drawn while it cannot be pressed (the share of their colour
  // they keep, greyed at the same lightness) and while it is pressed (colour, darker).
  static constexpr float kDisabledSaturation = 0.2f;
  static constexpr float kPressedShade = 0.75f;

  // The colour as drawn: its alpha multiplied by the alpha of every canvas group above, then greyed
  // when a control on the same object is not interactable and darkened while a button there is
  // pressed (unless that control's transition is None).
  Color EffectiveColor() const;
};

}  // namespace platform
