/*
 * Scales a layout of fixed reference size evenly into its parent, then stretches the listed
 * children back over the whole parent. Values are set outright, not adjusted, so rerunning Fit()
 * after a frame does not accumulate.
 */
#include "platform/ui/FitToWindow.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/scene/Describe.h"
#include "platform/scene/MathCodecs.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void FitToWindow::Fit() {
  auto* lRect = GetComponent<RectTransform>();
  const SceneObject* lParent = GetObject().GetParent();
  const auto* lParentRect = lParent != nullptr ? lParent->GetComponent<RectTransform>() : nullptr;
  // The negated comparisons reject NaN as well as zero, which would break the divisions below.
  if (lRect == nullptr || lParentRect == nullptr || !(mReferenceSize.x > 0.0f) || !(mReferenceSize.y > 0.0f)) return;
  const Vector2 lRoom = lParentRect->Size();
  const float lScale = std::max(0.0f, std::min(lRoom.x / mReferenceSize.x, lRoom.y / mReferenceSize.y));
  lRect->SetAnchorMin({0.5f, 0.5f});
  lRect->SetAnchorMax({0.5f, 0.5f});
  lRect->SetAnchoredPosition({0.0f, 0.0f});
  lRect->SetSizeDelta(mReferenceSize);
  lRect->SetLocalScale({lScale, lScale, 1.0f});
  // A parent without room gives scale 0, by which the child size below would be divided.
  if (!(lScale > 0.0f)) return;
  for (const auto& lChild : mFillParent) {
    if (!lChild) continue;
    lChild->SetAnchorMin({0.0f, 0.0f});
    lChild->SetAnchorMax({1.0f, 1.0f});
    lChild->SetAnchoredPosition({0.0f, 0.0f});
    // Undoes the scale: room 960x1080 against 1920x1080 gives scale 0.5, so the child needs
    // 1920x2160, a delta of 0x1080.
    lChild->SetSizeDelta(lRoom / lScale - mReferenceSize);
  }
}

void FitToWindow::Describe(TypeBuilder<FitToWindow>& aType) {
  MT_FIELD(aType, mReferenceSize);
  MT_FIELD(aType, mFillParent);
}
MT_COMPONENT(FitToWindow)

}  // namespace platform
