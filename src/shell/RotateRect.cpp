/*
 * Looks up the RectTransform once at creation, then turns it by speed times frame time, so the
 * spin rate does not depend on the frame rate.
 */
#include "shell/RotateRect.h"

#include "platform/core/Time.h"
#include "platform/scene/Describe.h"
#include "platform/scene/MathCodecs.h"
#include "platform/ui/RectTransform.h"

namespace app {

void RotateRect::OnCreate() { mTransform = GetComponent<platform::RectTransform>(); }

void RotateRect::OnFrame() {
  if (mTransform) mTransform->Rotate(mRotationSpeed * platform::Time::DeltaTime());
}

void RotateRect::Describe(platform::TypeBuilder<RotateRect>& aType) {
  MT_FIELD(aType, mTransform);
  MT_FIELD(aType, mRotationSpeed);
}

MT_COMPONENT(RotateRect)

}  // namespace app
