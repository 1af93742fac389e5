#pragma once

// What the walkthrough games (Game09, Game13) do on entering a step, written once: show a screen,
// enable a field, lock a button, play a named clip. Every reference is optional; a missing one only
// skips its action.

#include <string_view>

#include "games/framework/GameFakeType.h"
#include "games/framework/GameLogic.h"
#include "platform/animation/Animation.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

namespace app::walkthrough {

inline void Show(const platform::Ref<platform::SceneObject>& aObject, bool aShown) {
  if (aObject) aObject->SetActive(aShown);
}
inline void Enable(const platform::Ref<GameFakeType>& aField, bool aEnabled) {
  if (aField) aField->mIsActive = aEnabled;
}
inline void Reset(const platform::Ref<GameFakeType>& aField) {
  if (aField) aField->Reset();
}
inline void Lock(const platform::Ref<platform::Button>& aButton, bool aLocked) {
  if (aButton) aButton->SetInteractable(!aLocked);
}
inline void Play(const platform::Ref<platform::Animation>& aAnimation, std::string_view aClip) {
  if (aAnimation) aAnimation->Play(aClip);
}
// A step asked for by the player counts only while the game runs and is not paused.
inline bool TakesSteps(const GameLogic& aGame) { return aGame.mIsActive && !aGame.mIsPaused; }

}  // namespace app::walkthrough
