#pragma once

#include "platform/core/Component.h"
#include "platform/scene/SceneEvent.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

// Turns pointer-down and pointer-up on its object into scene events (and code listeners). The
// pointer-up comes when the pointer that went down here is released, wherever it is.
class PointerTrigger : public Component, public PointerDownHandler, public PointerUpHandler {
public:
  SceneEvent mOnPointerDown;
  SceneEvent mOnPointerUp;

  static void Describe(TypeBuilder<PointerTrigger>& aType);
  void OnCreate() override;
  void OnPointerDown(const PointerEventData& aData) override;
  void OnPointerUp(const PointerEventData& aData) override;
};

}  // namespace platform
