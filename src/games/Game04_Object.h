#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioClip;
class RectTransform;
}  // namespace platform

namespace app {

// An income or expense object of the runner (and the runner's console): drifts left by mMoveSpeed
// while the game is not paused, reports leaving the screen on the left, and reports the figure
// (tag "Player") touching it, with a sound.
class Game04_Object : public platform::Component {
public:
  using Callback = platform::Event<Game04_Object*>;

  float mMoveSpeed = 200.0f;
  int mValue = 0;
  bool mSelfDestruct = false;
  Callback EventPlayerTouched;
  Callback EventOutOfScreen;
  std::shared_ptr<platform::AudioClip> mClipTouched;

  int Value() const { return mValue; }

  void OnCreate() override;
  void OnAfterFrame() override;
  void OnContact(platform::SceneObject& aOther) override;

  static void Describe(platform::TypeBuilder<Game04_Object>& aType);

private:
  platform::Ref<platform::RectTransform> mTransform;
};

}  // namespace app
