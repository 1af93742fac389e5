#pragma once

#include <array>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
constexpr std::array<std::string_view, 2> EnumNamesOf(CanvasScaleMode) { return {"ConstantPixelSize", "ScaleWithScreenSize"}; }

// Scales the canvas on its object. With ScaleWithScreenSize the factor follows the screen against a
// reference resolution: the width ratio and the height ratio are blended by the match weight
// (0 = by width, 1 = by height) in log2 space, scale = 2^lerp(log2(w/rw), log2(h/rh), match), so that
// halfway between a screen twice as wide and one half as high gives 1. ConstantPixelSize uses
// mScaleFactor.
class CanvasScaler : public Component {
public:
  CanvasScaleMode mScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  float mScaleFactor = 1.0f;
  Vector2 mReferenceResolution{800.0f, 600.0f};
  float mMatchWidthOrHeight = 0.0f;

  static void Describe(TypeBuilder<CanvasScaler>& aType);

  float MatchWidthOrHeight() const { return mMatchWidthOrHeight; }
  void SetMatchWidthOrHeight(float aWeight) { mMatchWidthOrHeight = aWeight; }
  // The canvas's scale factor on a screen of aScreen pixels.
  float ScaleFactorFor(Vector2 aScreen) const;
  // The blended factor; 1 when a size is not positive. The weight is clamped to 0..1.
  static float MatchScale(Vector2 aScreen, Vector2 aReference, float aMatch);
};

}  // namespace platform
