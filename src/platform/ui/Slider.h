#pragma once

#include <array>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneEvent.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Selectable.h"

namespace platform {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
constexpr std::array<std::string_view, 4> EnumNamesOf(SliderDirection) {
  return {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
}

// A control with a normalised value (0..1) that the pointer sets: pressing it jumps the value to the
// pointer and dragging follows it, while it is interactable. The value is measured along the
// handle's parent rectangle (else the fill's parent, else its own). The fill's anchors span 0..value
// along the direction and the handle's anchors sit at the value. Every change of the value invokes
// mOnValueChanged and raises EventValueChanged with the new value.
class Slider : public Selectable, public PointerDownHandler, public PointerDragHandler, public PointerUpHandler {
public:
  float mValue = 0.0f;
  SliderDirection mDirection = SliderDirection::LeftToRight;
  Ref<RectTransform> mFillRect;
  Ref<RectTransform> mHandleRect;
  SceneEvent mOnValueChanged;
  Event<float> EventValueChanged;

  static void Describe(TypeBuilder<Slider>& aType);
  void OnCreate() override;
  void OnHidden() override;
  void OnPointerDown(const PointerEventData& aData) override;
  void OnPointerDrag(const PointerEventData& aData) override;
  void OnPointerUp(const PointerEventData& aData) override;

  float Value() const { return mValue; }
  // Clamped to 0..1.
  void SetValue(float aValue);
  void SetValueWithoutNotify(float aValue);
  bool IsDragging() const { return mDragging; }
  // The value the pointer at aScreenPoint stands for; false when the point cannot be mapped.
  bool ValueAt(Vector2 aScreenPoint, float& aValue) const;

private:
  void UpdateVisuals();
  bool mDragging = false;
};

}  // namespace platform
