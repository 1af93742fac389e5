/*
 * Works out where a sprite is drawn and how much of it shows. DrawnRect() starts from the
 * transform's local rectangle and may shrink it to the sprite's shape; FilledRect() then cuts that
 * result to the fill band, so a partial fill is measured on the picture, not on the empty margins
 * around it.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/DrawnChanges.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Describe.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"

namespace platform {

void Image::Describe(TypeBuilder<Image>& aType) {
  aType.Base<Graphic>();
  MT_FIELD(aType, mSprite);
  MT_FIELD(aType, mFillAmount);
  MT_FIELD(aType, mFillDirection);
  MT_FIELD(aType, mPreserveAspect);
  MT_FIELD(aType, mGreyWithControl);
}
MT_COMPONENT(Image)

float Image::FillAmount() const { return std::clamp(mFillAmount, 0.0f, 1.0f); }

void Image::SetFillAmount(float aAmount) {
  const float lAmount = std::clamp(aAmount, 0.0f, 1.0f);
  if (mFillAmount == lAmount) return;
  mFillAmount = lAmount;
  DrawnChanges::Note();
}

void Image::SetNativeSize() {
  RectTransform* lRect = GetRectTransform();
  if (mSprite == nullptr || lRect == nullptr) return;
  lRect->SetSize(Vector2(static_cast<float>(mSprite->Width()), static_cast<float>(mSprite->Height())));
}

Rect Image::DrawnRect() const {
  const RectTransform* lTransform = GetRectTransform();
  Rect lRect = lTransform != nullptr ? lTransform->GetRect() : Rect{};
  // Also keeps zero sizes out of the aspect division; such cases get the whole rectangle.
  if (!mPreserveAspect || mSprite == nullptr || mSprite->Width() <= 0 || mSprite->Height() <= 0 || lRect.mWidth <= 0.0f ||
      lRect.mHeight <= 0.0f) {
    return lRect;
  }
  const float lAspect = static_cast<float>(mSprite->Width()) / static_cast<float>(mSprite->Height());
  const Vector2 lCentre = lRect.Center();
  // A 200x100 sprite in a 300x100 rectangle has aspect 2: 300 exceeds 200, so the width becomes
  // 200 and mX moves in by 50.
  if (lRect.mWidth > lRect.mHeight * lAspect) {
    lRect.mWidth = lRect.mHeight * lAspect;
  } else {
    lRect.mHeight = lRect.mWidth / lAspect;
  }
  lRect.mX = lCentre.x - lRect.mWidth * 0.5f;
  lRect.mY = lCentre.y - lRect.mHeight * 0.5f;
  return lRect;
}

Rect Image::FilledRect() const {
  Rect lRect = DrawnRect();
  const float lFill = FillAmount();
  switch (mFillDirection) {
    case FillDirection::LeftToRight:
      lRect.mWidth *= lFill;
      break;
    case FillDirection::RightToLeft:
      // The start moves so that the far edge stays put: width 200 at fill 0.25 shifts by 150 and
      // keeps 50.
      lRect.mX += lRect.mWidth * (1.0f - lFill);
      lRect.mWidth *= lFill;
      break;
    case FillDirection::BottomToTop:
      lRect.mHeight *= lFill;
      break;
    case FillDirection::TopToBottom:
      lRect.mY += lRect.mHeight * (1.0f - lFill);
      lRect.mHeight *= lFill;
      break;
    case FillDirection::RadialClockwise:
      break;
  }
  return lRect;
}

bool Image::IsGreyed() const {
  if (!mGreyWithControl) return false;
  // Only the control found here decides: if it is disabled, nothing is greyed. Its mTransition
  // plays no part, unlike in EffectiveColor().
  const auto* lControl = GetObject().GetComponentInParent<Selectable>();
  return lControl != nullptr && lControl->IsEnabled() && !lControl->Interactable();
}

}  // namespace platform
