#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class RectTransform;

// Places the shown ones of mItems side by side, in list order, centred on their parent's centre
// line with mSpacing between them: a row of buttons stays centred when one of them is hidden. Only
// the x of each item's anchored position is written, from its parent's horizontal centre (the items are
// anchored there).
class CentredRow : public Component {
public:
  std::vector<Ref<RectTransform>> mItems;
  float mSpacing = 40.0f;

  void OnShown() override { Arrange(); }
  void OnAfterFrame() override { Arrange(); }
  void Arrange();

  static void Describe(TypeBuilder<CentredRow>& aType);
};

}  // namespace platform
