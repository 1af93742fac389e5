/*
 * Turns pointer positions into a value between 0 and 1 and shows it by moving the anchors of the
 * fill and the handle. A press or drag goes through ValueAt to SetValue, which stores the value,
 * updates the anchors and then tells the listeners. mDragging links the events: a press sets it,
 * drags need it, and a release or hiding clears it.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/scene/Describe.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

bool IsVertical(SliderDirection aDirection) {
  return aDirection == SliderDirection::BottomToTop || aDirection == SliderDirection::TopToBottom;
}
// Fractions are measured from the left or bottom edge, so these two directions need them flipped.
bool IsReversed(SliderDirection aDirection) {
  return aDirection == SliderDirection::RightToLeft || aDirection == SliderDirection::TopToBottom;
}

}  // namespace

void Slider::Describe(TypeBuilder<Slider>& aType) {
  aType.Base<Selectable>();
  MT_FIELD(aType, mValue);
  MT_FIELD(aType, mDirection);
  MT_FIELD(aType, mFillRect);
  MT_FIELD(aType, mHandleRect);
  MT_FIELD(aType, mOnValueChanged);
  aType.Operation("SetValue", &Slider::SetValue);
}
MT_COMPONENT(Slider)

void Slider::OnCreate() {
  Selectable::OnCreate();
  // A starting value out of range is brought in without telling listeners: 1.7 becomes 1.
  mValue = std::clamp(mValue, 0.0f, 1.0f);
  UpdateVisuals();
}

void Slider::OnHidden() { mDragging = false; }

void Slider::OnPointerDown(const PointerEventData& aData) {
  if (!IsInteractable()) return;
  // Set before the position is mapped, so a press that yields no value still starts a drag.
  mDragging = true;
  float lValue = 0.0f;
  if (ValueAt(aData.mPosition, lValue)) SetValue(lValue);
}

void Slider::OnPointerDrag(const PointerEventData& aData) {
  // Checked again for each drag, since the control may have been disabled after the press.
  if (!mDragging || !IsInteractable()) return;
  float lValue = 0.0f;
  if (ValueAt(aData.mPosition, lValue)) SetValue(lValue);
}

void Slider::OnPointerUp(const PointerEventData&) { mDragging = false; }

void Slider::SetValue(float aValue) {
  const float lValue = std::clamp(aValue, 0.0f, 1.0f);
  // Compared after clamping, so dragging on past an end does not notify again.
  if (lValue == mValue) return;
  SetValueWithoutNotify(lValue);
  mOnValueChanged.Invoke();
  // Reads mValue after the scene event has run, so a value set by one of its listeners is the one
  // passed on.
  EventValueChanged.Raise(mValue);
}

void Slider::SetValueWithoutNotify(float aValue) {
  mValue = std::clamp(aValue, 0.0f, 1.0f);
  UpdateVisuals();
}

bool Slider::ValueAt(Vector2 aScreenPoint, float& aValue) const {
  // Measures along a parent, not the part itself, because the part moves with the value. The
  // handle is tried first, and the fill only if that gave no rectangle.
  const RectTransform* lArea = nullptr;
  for (const Ref<RectTransform>* lPart : {&mHandleRect, &mFillRect}) {
    if (lArea == nullptr && lPart->Get() != nullptr) {
      if (SceneObject* lParent = lPart->Get()->GetObject().GetParent()) lArea = lParent->GetComponent<RectTransform>();
    }
  }
  if (lArea == nullptr) lArea = GetRectTransform();
  if (lArea == nullptr) return false;
  Vector2 lLocal;
  if (!lArea->ScreenPointToLocalPoint(aScreenPoint, lLocal)) return false;
  const Rect lRect = lArea->GetRect();
  const bool lVertical = IsVertical(mDirection);
  const float lLength = lVertical ? lRect.Height() : lRect.Width();
  if (!(lLength > 0.0f)) return false;
  float lFraction = lVertical ? (lLocal.y - lRect.YMin()) / lLength : (lLocal.x - lRect.XMin()) / lLength;
  lFraction = std::clamp(lFraction, 0.0f, 1.0f);
  // On a 200 wide area starting at -100, a local x of 50 gives 0.75, or 0.25 from right to left.
  aValue = IsReversed(mDirection) ? 1.0f - lFraction : lFraction;
  return true;
}

void Slider::UpdateVisuals() {
  const int lAxis = IsVertical(mDirection) ? 1 : 0;
  const bool lReversed = IsReversed(mDirection);
  if (RectTransform* lFill = mFillRect.Get()) {
    Vector2 lMin = lFill->AnchorMin();
    Vector2 lMax = lFill->AnchorMax();
    // Only the slider's axis is changed. At value 0.3 a reversed fill spans 0.7 to 1.
    lMin[lAxis] = lReversed ? 1.0f - mValue : 0.0f;
    lMax[lAxis] = lReversed ? 1.0f : mValue;
    lFill->SetAnchorMin(lMin);
    lFill->SetAnchorMax(lMax);
  }
  if (RectTransform* lHandle = mHandleRect.Get()) {
    const float lAt = lReversed ? 1.0f - mValue : mValue;
    Vector2 lMin = lHandle->AnchorMin();
    Vector2 lMax = lHandle->AnchorMax();
    // Equal anchors keep the handle from stretching along the axis; its length there is its size
    // delta alone.
    lMin[lAxis] = lAt;
    lMax[lAxis] = lAt;
    lHandle->SetAnchorMin(lMin);
    lHandle->SetAnchorMax(lMax);
  }
}

}  // namespace platform
