/*
 * Computes a canvas's scale factor, either a fixed one or one matched to the screen against a
 * reference size.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Describe.h"
#include "platform/scene/MathCodecs.h"

namespace platform {

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& aType) {
  MT_FIELD(aType, mScaleMode);
  MT_FIELD(aType, mScaleFactor);
  MT_FIELD(aType, mReferenceResolution);
  MT_FIELD(aType, mMatchWidthOrHeight);
}
MT_COMPONENT(CanvasScaler)

float CanvasScaler::ScaleFactorFor(Vector2 aScreen) const {
  // A zero or negative factor falls back to 1, since Canvas::CanvasSize divides by the result.
  if (mScaleMode == CanvasScaleMode::ConstantPixelSize) return mScaleFactor > 0.0f ? mScaleFactor : 1.0f;
  return MatchScale(aScreen, mReferenceResolution, mMatchWidthOrHeight);
}

float CanvasScaler::MatchScale(Vector2 aScreen, Vector2 aReference, float aMatch) {
  // The negated test makes a NaN size give 1 as well.
  if (!(aScreen.x > 0.0f && aScreen.y > 0.0f && aReference.x > 0.0f && aReference.y > 0.0f)) return 1.0f;
  const double lMatch = std::clamp(static_cast<double>(aMatch), 0.0, 1.0);
  const double lWidth = std::log2(static_cast<double>(aScreen.x) / aReference.x);
  const double lHeight = std::log2(static_cast<double>(aScreen.y) / aReference.y);
  // For 1600 by 600 against 800 by 600 the logs are 1 and 0, so a match of 0.5 gives 2^0.5, about
  // 1.41.
  return static_cast<float>(std::exp2(lWidth + (lHeight - lWidth) * lMatch));
}

}  // namespace platform
