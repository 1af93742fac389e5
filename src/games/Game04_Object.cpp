/*
 * Drifts an object left at mMoveSpeed units a second and reports two things through events, a
 * contact with something tagged Player and its exit on the left; what follows is up to the
 * subscribers, except that mSelfDestruct makes it destroy itself on leaving.
 */
#include "games/Game04_Object.h"

#include "games/framework/Game.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Describe.h"
#include "platform/ui/RectTransform.h"
#include "shell/Main.h"

namespace app {

void Game04_Object::OnCreate() { mTransform = &platform::RectTransform::Of(GetObject()); }

void Game04_Object::OnAfterFrame() {
  if (Game::Instance && Game::Instance->IsPaused()) return;
  if (!mTransform) return;
  platform::Vector2 lPosition = mTransform->AnchoredPosition();
  lPosition.x -= mMoveSpeed * platform::Time::DeltaTime();
  mTransform->SetAnchoredPosition(lPosition);
  // An object 100 wide counts as out once its x is below -100.
  if (lPosition.x < -mTransform->Size().x) {
    EventOutOfScreen.Raise(this);
    if (mSelfDestruct) platform::Destroy(&GetObject());
  }
}

void Game04_Object::OnContact(platform::SceneObject& aOther) {
  if (!aOther.CompareTag("Player")) return;
  EventPlayerTouched.Raise(this);
  // Played from the effects source of Main and not from this object, so a handler that destroys
  // the object does not cut the sound off.
  if (mClipTouched && Main::Instance && Main::Instance->mEffectsSource) Main::Instance->mEffectsSource->PlayOneShot(mClipTouched);
}

void Game04_Object::Describe(platform::TypeBuilder<Game04_Object>& aType) {
  MT_FIELD(aType, mMoveSpeed);
  MT_FIELD(aType, mValue);
  MT_FIELD(aType, mSelfDestruct);
  MT_FIELD(aType, mClipTouched);
}

MT_COMPONENT(Game04_Object)

}  // namespace app
