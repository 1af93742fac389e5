#include "platform/ui/Graphic.h"

#include "platform/scene/Describe.h"
#include "platform/scene/MathCodecs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Graphic::Describe(TypeBuilder<Graphic>& aType) {
  MT_FIELD(aType, mColor);
  MT_FIELD(aType, mRaycastTarget);
}

void Graphic::OnCreate() { RectTransform::Of(GetObject()); }

RectTransform* Graphic::GetRectTransform() const { return GetObject().GetComponent<RectTransform>(); }

Color Graphic::EffectiveColor() const {
  Color lColor = mColor;
  lColor.a *= CanvasGroup::AlphaAt(GetObject());
  // A control shows on its own face whether it can be pressed and whether it is pressed. Only the
  // graphics on the control's own object change: what lies on it (a label, a picture, an answer's
  // marker) stays as clear as it was.
  const Selectable* lControl = GetObject().GetComponent<Selectable>();
  if (lControl != nullptr && lControl->IsEnabled() && !lControl->Interactable()) lColor.a *= kDisabledAlpha;
  const auto* lButton = dynamic_cast<const Button*>(lControl);
  if (lButton != nullptr && lButton->IsPressed()) {
    lColor.r *= kPressedShade;
    lColor.g *= kPressedShade;
    lColor.b *= kPressedShade;
  }
  return lColor;
}

}  // namespace platform
