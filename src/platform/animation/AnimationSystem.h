#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Services.h"

namespace platform {

class Animation;

// Samples the shown Animation components in the Animation stage of every frame, in the order they
// were shown.
class AnimationSystem : public Service, public FrameSystem {
public:
  explicit AnimationSystem(Engine& aEngine) : mEngine(aEngine) {}

  void RunStage(FrameStage aStage) override;
  void Add(Animation& aAnimation);
  void Remove(Animation& aAnimation);

private:
  Engine& mEngine;
  std::vector<Animation*> mAnimations;
};

}  // namespace platform
