#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "speech/Speaker.h"

namespace platform {
class SceneObject;
class RectTransform;
class Text;
}  // namespace platform

namespace app {

// One card of the balance scale: one finger drags it onto a plate. Dropped with its pivot on its
// own plate or the other one, it stops being draggable and raises EventPlacement; dropped anywhere
// else it snaps back to its start. Picked up, it says its caption. A drag needs exactly one touch on the screen. Where the two
// plates overlap the drop counts for its own plate.
//
// It mixes its position with touch positions directly, so it lives on a UI drawn in screen space
// without a camera.
class Game10_Item : public platform::Component,
                    public platform::PointerDownHandler,
                    public platform::PointerUpHandler,
                    public SpokenTextSource {
protected:
  platform::Ref<platform::RectTransform> mTransform;

public:
  platform::Ref<platform::Text> mText;  // the caption
  // Shown over the card while it lies on the wrong plate; hidden by Reset.
  platform::Ref<platform::SceneObject> mWrongMark;
  platform::Ref<platform::RectTransform> mTargetValid;
  platform::Ref<platform::RectTransform> mTargetInvalid;
  bool mIsActive = true;  // it can be dragged; cleared once it was dropped on a plate
  bool mIsDragging = false;

protected:
  platform::Vector3 mStartPos{0.0f, 0.0f, 0.0f};
  platform::Vector3 mDragStartPos{0.0f, 0.0f, 0.0f};
  platform::Vector3 mOffset{0.0f, 0.0f, 0.0f};

public:
  // (the dropped item, true when dropped on its own plate)
  using PlaceEvent = platform::Event<Game10_Item*, bool>;
  PlaceEvent EventPlacement;

  void OnCreate() override;
  void OnAfterFrame() override;
  void OnPointerDown(const platform::PointerEventData& aData) override;
  void ListSpokenTexts(std::vector<std::string>& aOut) const override;
  // Also called with empty data when the touch count leaves 1 during a drag.
  void OnPointerUp(const platform::PointerEventData& aData) override;
  // Draggable again, back at its start once it knows its rectangle (before its own OnCreate only
  // the flags change).
  virtual void Reset();
  // Marks the card, where it lies, as on the wrong plate.
  void MarkWrong();

  static void Describe(platform::TypeBuilder<Game10_Item>& aType);

private:
  static bool IsVectorInside(const platform::RectTransform& aTransform, platform::Vector3 aVector);
};

}  // namespace app
