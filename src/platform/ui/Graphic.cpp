#include "platform/ui/Graphic.h"

#include "platform/scene/Describe.h"
#include "platform/scene/MathCodecs.h"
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
  return lColor;
}

}  // namespace platform
