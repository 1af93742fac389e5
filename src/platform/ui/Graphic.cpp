#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Describe.h"
#include "platform/scene/MathCodecs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

float ToLinear(float aValue) {
  const float lValue = std::clamp(aValue, 0.0f, 1.0f);
  return lValue <= 0.04045f ? lValue / 12.92f : std::pow((lValue + 0.055f) / 1.055f, 2.4f);
}

float FromLinear(float aValue) {
  const float lValue = std::clamp(aValue, 0.0f, 1.0f);
  return lValue <= 0.0031308f ? lValue * 12.92f : 1.055f * std::pow(lValue, 1.0f / 2.4f) - 0.055f;
}

// Keeps aShare of the colour's difference from the grey of its luminance (Rec. 709 weights).
void Desaturate(Color& aColor, float aShare) {
  const float lR = ToLinear(aColor.r), lG = ToLinear(aColor.g), lB = ToLinear(aColor.b);
  const float lGrey = 0.2126f * lR + 0.7152f * lG + 0.0722f * lB;
  aColor.r = FromLinear(lGrey + (lR - lGrey) * aShare);
  aColor.g = FromLinear(lGrey + (lG - lGrey) * aShare);
  aColor.b = FromLinear(lGrey + (lB - lGrey) * aShare);
}

}  // namespace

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
  if (lControl != nullptr && lControl->mTransition == Transition::None) return lColor;
  // Greyed rather than faded: a face faded towards a light page would leave its white label too
  // faint to read. Mixed in linear light towards the grey of the same luminance, so that a label
  // stands out from it as much as from the face in colour.
  if (lControl != nullptr && lControl->IsEnabled() && !lControl->Interactable()) Desaturate(lColor, kDisabledSaturation);
  const auto* lButton = dynamic_cast<const Button*>(lControl);
  if (lButton != nullptr && lButton->IsPressed()) {
    lColor.r *= kPressedShade;
    lColor.g *= kPressedShade;
    lColor.b *= kPressedShade;
  }
  return lColor;
}

}  // namespace platform
