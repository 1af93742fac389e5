#include "shell/RotateRect.h"

#include "platform/Describe.h"
#include "platform/MathCodecs.h"
#include "platform/RectTransform.h"
#include "platform/Time.h"

namespace app {

void RotateRect::OnCreate() { mTransform = GetComponent<platform::RectTransform>(); }

void RotateRect::OnFrame() {
  if (mTransform) mTransform->Rotate(mRotationSpeed * platform::Time::DeltaTime());
}

void RotateRect::Describe(platform::TypeBuilder<RotateRect>& aType) {
  aType.Field("mTransform", &RotateRect::mTransform).Field("mRotationSpeed", &RotateRect::mRotationSpeed);
}

MT_COMPONENT(RotateRect)

}  // namespace app
