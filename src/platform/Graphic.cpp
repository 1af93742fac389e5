/*
 * Holds the colour and raycast switch that drawn components share, and works out the colour to
 * draw with from the object's canvas groups.
 */
#include "platform/Graphic.h"

#include "platform/CanvasGroup.h"
#include "platform/Describe.h"
#include "platform/MathCodecs.h"
#include "platform/RectTransform.h"

namespace platform {

void Graphic::Describe(TypeBuilder<Graphic>& aType) {
  aType.Field("mColor", &Graphic::mColor).Field("mRaycastTarget", &Graphic::mRaycastTarget);
}

void Graphic::OnCreate() { RectTransform::Of(GetObject()); }

RectTransform* Graphic::GetRectTransform() const { return GetObject().GetComponent<RectTransform>(); }

Color Graphic::EffectiveColor() const {
  Color lColor = mColor;
  // Changes a copy, so mColor keeps its own alpha: 0.5 under a group alpha of 0.5 draws at 0.25.
  lColor.a *= CanvasGroup::AlphaAt(GetObject());
  return lColor;
}

}  // namespace platform
