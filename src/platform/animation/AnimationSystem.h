#pragma once

#include <vector>

#include "platform/core/Engine.h"

namespace platform {

class Animation;

// Samples the shown Animation components in the Animation stage of every frame, in the order they
// were shown.
class AnimationSystem : public Service, public FrameSystem {
public:
  static AnimationSystem& Get();

  void RunStage(FrameStage aStage) override;
  void Add(Animation& aAnimation);
  void Remove(Animation& aAnimation);

private:
  Engine* mEngine = nullptr;
  std::vector<Animation*> mAnimations;
};

}  // namespace platform
