#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class RectTransform;

// Keeps its rectangle at mReferenceSize, centred in its parent and scaled by the same factor both
// ways so that the whole of it fits inside the parent: a layout made for one shape of window stays
// whole, with room to spare, at every other shape.
class FitToWindow : public Component {
public:
  Vector2 mReferenceSize{1920.0f, 1080.0f};
  // Children that cover the whole of the parent instead (a game that scrolls past the window's
  // edges), at the same scale as the others.
  std::vector<Ref<RectTransform>> mFillParent;

  void OnShown() override { Fit(); }
  // A window can change its shape at any frame.
  void OnAfterFrame() override { Fit(); }
  void Fit();

  static void Describe(TypeBuilder<FitToWindow>& aType);
};

}  // namespace platform
