#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "speech/Speaker.h"

namespace platform {
class RectTransform;
class SceneObject;
class Text;
}  // namespace platform

namespace app {

class GameLogic;

// One hidden word of the word search. It watches the touches itself: a swipe with exactly one
// finger that begins in mTouchStartRect (the first letter), never leaves the word's own rectangle
// and ends in mTouchEndRect (the last letter) finds it; it then shows mCompleteGraphics and raises
// EventCompleted once. A swipe the other way round finds nothing.
//
// Under a game it watches only while that game runs and is not paused, so that nothing is found
// under the description or result panels. Rectangle tests are screen-point tests without a camera.
class Game03_Word : public platform::Component, public SpokenTextSource {
private:
  platform::Ref<platform::RectTransform> mTransform;

public:
  bool mIsActive = false;  // a swipe that began in the start area is under way
  bool mIsCompleted = false;
  platform::Ref<platform::RectTransform> mTouchStartRect;
  platform::Ref<platform::RectTransform> mTouchEndRect;
  float mTolerance = 20.0f;  // a setting that no rule reads
  std::vector<platform::Ref<platform::SceneObject>> mCompleteGraphics;
  platform::Ref<platform::Text> mWord;

  using Callback = platform::Event<>;
  Callback EventCompleted;

  void OnCreate() override;
  // The swipe detector.
  void OnFrame() override;
  // Not found, no swipe under way, the completion graphics hidden.
  void Reset();
  void ListSpokenTexts(std::vector<std::string>& aOut) const override;

  static void Describe(platform::TypeBuilder<Game03_Word>& aType);

private:
  static bool IsVectorInside(const platform::RectTransform& aTransform, platform::Vector3 aVector);
  bool IsWatching() const;

  platform::Ref<GameLogic> mGame;
};

}  // namespace app
