#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "platform/core/Rect.h"
#include "platform/ui/Graphic.h"

namespace platform {

class Sprite;

// Which part of an image a fill amount below 1 shows: a growing band from one edge, or a sector
// growing clockwise from the top.
enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom, RadialClockwise };
constexpr std::array<std::string_view, 5> EnumNamesOf(FillDirection) {
  return {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom", "RadialClockwise"};
}

// A sprite drawn over its rectangle, tinted by the colour, filled by the fill amount (0..1).
class Image : public Graphic {
public:
  std::shared_ptr<Sprite> mSprite;
  float mFillAmount = 1.0f;
  FillDirection mFillDirection = FillDirection::LeftToRight;
  // The sprite keeps its shape: drawn as large as fits its rectangle, in the middle of it (a picture
  // in a rectangle that a window's shape stretches).
  bool mPreserveAspect = false;
  // The sprite is drawn in greys while the control it lies on (its own object's or the nearest one
  // above) cannot be pressed: a tile that waits looks it, picture and all.
  bool mGreyWithControl = false;

  static void Describe(TypeBuilder<Image>& aType);

  const std::shared_ptr<Sprite>& GetSprite() const { return mSprite; }
  void SetSprite(std::shared_ptr<Sprite> aSprite) {
    if (mSprite == aSprite) return;
    mSprite = std::move(aSprite);
    DrawnChanges::Note();
  }
  // Clamped to 0..1.
  float FillAmount() const;
  void SetFillAmount(float aAmount);
  // Sizes the rectangle to the sprite's pixels (no effect without a sprite).
  void SetNativeSize();
  // The part of the local rectangle the sprite is drawn into: all of it, or with mPreserveAspect
  // (and a sprite) the largest part of the sprite's shape, centred.
  Rect DrawnRect() const;
  // The part of DrawnRect() a band fill shows (all of it for a radial fill).
  Rect FilledRect() const;
  // Drawn in greys now (mGreyWithControl, and that control cannot be pressed).
  bool IsGreyed() const;
};

}  // namespace platform
