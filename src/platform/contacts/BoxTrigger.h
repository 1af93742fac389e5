#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Rect.h"

namespace platform {

class ContactSystem;

// A 2D trigger area in its object's rectangle space: the rectangle itself moved by mOffset, or, with
// mUseRectangle cleared, a box of mSize centred at mOffset from the pivot. Overlaps with the triggers
// of other objects are found on the screen every frame (see ContactSystem). Its object gets a
// RectTransform when it has none.
class BoxTrigger : public Component {
public:
  bool mUseRectangle = true;
  Vector2 mOffset{0.0f, 0.0f};
  Vector2 mSize{100.0f, 100.0f};

  BoxTrigger() = default;
  BoxTrigger(const BoxTrigger& aOther);

  static void Describe(TypeBuilder<BoxTrigger>& aType);
  void OnCreate() override;
  void OnShown() override;
  void OnHidden() override;

  // The trigger area in the rectangle's own space, and its corners on the screen.
  Rect LocalBox() const;
  std::array<Vector2, 4> ScreenCorners() const;

private:
  ContactSystem* mSystem = nullptr;
};

}  // namespace platform
