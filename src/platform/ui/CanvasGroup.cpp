/*
 * Combines the canvas groups on an object and its ancestors into one answer. The three queries
 * share one upward walk and differ in their visitor: alpha multiplies through every group the walk
 * reaches, while the two flags stop at the first group that refuses. With no shown group the
 * results are 1 and true.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/scene/Describe.h"

namespace platform {
namespace {

// Calls aVisit for every counting group from aObject upwards until it returns false or a group
// ignores its parents.
template <class F>
void ForGroupsAbove(const SceneObject& aObject, F&& aVisit) {
  for (const SceneObject* lObject = &aObject; lObject != nullptr; lObject = lObject->GetParent()) {
    bool lStop = false;
    for (std::size_t lIndex = 0; lIndex < lObject->ComponentCount(); ++lIndex) {
      auto* lGroup = dynamic_cast<const CanvasGroup*>(lObject->GetComponentAt(lIndex));
      if (lGroup == nullptr || !lGroup->IsShown()) continue;
      if (!aVisit(*lGroup)) return;
      // The stop is only noted here, so other groups on the same object still count before the
      // walk ends.
      lStop = lStop || lGroup->mIgnoreParentGroups;
    }
    if (lStop) return;
  }
}

}  // namespace

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& aType) {
  MT_FIELD(aType, mAlpha);
  MT_FIELD(aType, mInteractable);
  MT_FIELD(aType, mBlocksRaycasts);
  MT_FIELD(aType, mIgnoreParentGroups);
}
MT_COMPONENT(CanvasGroup)

float CanvasGroup::AlphaAt(const SceneObject& aObject) {
  float lAlpha = 1.0f;
  ForGroupsAbove(aObject, [&](const CanvasGroup& aGroup) {
    // Alphas of 0.5 and 0.5 give 0.25; one of 1.5 counts as 1.
    lAlpha *= std::clamp(aGroup.mAlpha, 0.0f, 1.0f);
    return true;
  });
  return lAlpha;
}

bool CanvasGroup::InteractableAt(const SceneObject& aObject) {
  bool lAllowed = true;
  ForGroupsAbove(aObject, [&](const CanvasGroup& aGroup) {
    lAllowed = aGroup.mInteractable;
    return lAllowed;
  });
  return lAllowed;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& aObject) {
  bool lAllowed = true;
  ForGroupsAbove(aObject, [&](const CanvasGroup& aGroup) {
    lAllowed = aGroup.mBlocksRaycasts;
    return lAllowed;
  });
  return lAllowed;
}

}  // namespace platform
