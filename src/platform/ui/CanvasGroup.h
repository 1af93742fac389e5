#pragma once

#include "platform/core/Component.h"
#include "platform/core/DrawnChanges.h"

namespace platform {

// Opacity and interaction for a whole branch of the UI. Alphas multiply down the tree (a group with
// mIgnoreParentGroups stops the groups above it); a branch is interactable and hit by the pointer
// only while every group above allows it. Only shown groups count.
class CanvasGroup : public Component {
public:
  float mAlpha = 1.0f;
  bool mInteractable = true;
  bool mBlocksRaycasts = true;
  bool mIgnoreParentGroups = false;

  static void Describe(TypeBuilder<CanvasGroup>& aType);

  float Alpha() const { return mAlpha; }
  void SetAlpha(float aAlpha) {
    if (mAlpha == aAlpha) return;
    mAlpha = aAlpha;
    DrawnChanges::Note();
  }

  // The product of the alphas of the groups on aObject and above it.
  static float AlphaAt(const SceneObject& aObject);
  static bool InteractableAt(const SceneObject& aObject);
  static bool BlocksRaycastsAt(const SceneObject& aObject);
};

}  // namespace platform
