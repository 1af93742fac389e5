/*
 * Advances the registered animations by the engine's frame time. The list holds plain pointers, so
 * an animation must be removed before it is destroyed.
 */
#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animation.h"

namespace platform {

void AnimationSystem::RunStage(FrameStage aStage) {
  if (aStage != FrameStage::Animation) return;
  // A snapshot: sampling an active flag shows and hides components.
  std::vector<Ref<Animation>> lAnimations(mAnimations.begin(), mAnimations.end());
  const float lDelta = mEngine.DeltaTime();
  for (const Ref<Animation>& lRef : lAnimations) {
    Animation* lAnimation = lRef.Get();
    // Tested at each one's turn, because an earlier Advance may have hidden or destroyed it since
    // the snapshot.
    if (lAnimation != nullptr && lAnimation->IsShown() && !lAnimation->IsDestroyPending()) lAnimation->Advance(lDelta);
  }
}

void AnimationSystem::Add(Animation& aAnimation) {
  // A second entry would advance the animation twice per frame.
  if (std::find(mAnimations.begin(), mAnimations.end(), &aAnimation) == mAnimations.end()) mAnimations.push_back(&aAnimation);
}

void AnimationSystem::Remove(Animation& aAnimation) { std::erase(mAnimations, &aAnimation); }

}  // namespace platform
