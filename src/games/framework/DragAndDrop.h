#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "speech/Speaker.h"

namespace platform {
class AudioClip;
class RectTransform;
class SceneObject;
}  // namespace platform

namespace app {

// A piece that one finger drags: let go with its pivot over its target, it snaps onto the target and
// raises EventInPlace once; let go anywhere else after a real drag, it shakes back to where it
// started with mClipMissed (a tap that barely moved it just puts it back). A drag needs
// exactly one touch on the screen (the window's left mouse button is one). A placed piece ignores
// the pointer until Reset.
//
// It mixes its position with touch positions directly, so it lives on a UI drawn in screen space
// without a camera. Moving it under another parent keeps its place on the screen.
class DragAndDrop : public platform::Component,
                    public platform::PointerDownHandler,
                    public platform::PointerUpHandler,
                    public SpokenTextSource {
protected:
  platform::Ref<platform::RectTransform> mTransform;

public:
  platform::Ref<platform::RectTransform> mTarget;  // required
  // Shown while the piece is not in place.
  platform::Ref<platform::SceneObject> mBackground;
  bool mIsDragging = false;
  bool mIsInPlace = false;
  // The parent the piece lives under while it is not in place.
  platform::Ref<platform::RectTransform> mRootBase;
  bool mChangeRootToTarget = true;
  // The sign of a miss: a soft sound, and a shake this long about the start (0: none).
  std::shared_ptr<platform::AudioClip> mClipMissed;
  float mShakeSeconds = 0.0f;

protected:
  // The local position under mRootBase (else the first parent) once set up at OnCreate.
  platform::Vector3 mStartPos{0.0f, 0.0f, 0.0f};
  platform::Vector3 mDragStartPos{0.0f, 0.0f, 0.0f};
  platform::Vector3 mOffset{0.0f, 0.0f, 0.0f};

public:
  platform::Event<> EventInPlace;

  bool IsInPlace() const { return mIsInPlace; }
  bool IsShaking() const { return mShakeLeft > 0.0f; }

  void OnCreate() override;
  void OnAfterFrame() override;
  // Picking the piece up says its caption (the first label on it).
  void OnPointerDown(const platform::PointerEventData& aData) override;
  void ListSpokenTexts(std::vector<std::string>& aOut) const override;
  // Also called with empty data when the touch count leaves 1 during a drag: the piece is dropped
  // where it is.
  void OnPointerUp(const platform::PointerEventData& aData) override;
  // Free again: back under mRootBase (else its first parent) at its start, active, with its
  // background shown. A piece that has never been set up (its object never active) is only made
  // active.
  virtual void Reset();

  static void Describe(platform::TypeBuilder<DragAndDrop>& aType);

protected:
  // The screen point (aVector x, y) lies inside aTransform as shown on the screen.
  static bool IsVectorInside(const platform::RectTransform& aTransform, platform::Vector3 aVector);

private:
  // Set up at OnCreate: the start is known, and the parent to go back under (mRootBase, else the
  // parent it was created under, so that a piece without a base does not return to its start
  // position read in its target's space).
  bool mHasStart = false;
  platform::Ref<platform::SceneObject> mHome;
  float mShakeLeft = 0.0f;  // seconds of the shake still to go
};

}  // namespace app
