#pragma once

#include <memory>
#include <vector>

#include "games/framework/GameLogic.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioClip;
class SceneObject;
class Toggle;
}  // namespace platform

namespace app {

class DragAndDrop;

// The banknote: the player drags each mark onto its place on the front or the back of a note and
// flips the note to reach the other side; guide graphics can be switched on in place of the plain
// slot outlines. Won when every mark is in place; each earlier mark plays a sound.
class Game01 : public GameLogic {
public:
  platform::Ref<platform::SceneObject> mFrontRoot;
  platform::Ref<platform::SceneObject> mBackRoot;
  std::vector<platform::Ref<DragAndDrop>> mMarks;
  std::vector<platform::Ref<platform::SceneObject>> mSlots;
  std::vector<platform::Ref<platform::SceneObject>> mHelpers;
  int mPieceCounter = 0;
  std::shared_ptr<platform::AudioClip> mClipPieceInPlace;
  // The guides switch, optional: set off with the guides at reset, so that it shows what is shown.
  platform::Ref<platform::Toggle> mHelpersToggle;

  void OnCreate() override;
  void ResetGame() override;

  // Shows the other side of the note.
  void OnFlipMoneyClick();
  // The guides instead of the slot outlines (true), or the outlines (false).
  void OnToggleHelpers(bool aShow);
  // A mark snapped onto its place: counted, with a sound for all but the last, which wins.
  void OnPieceInPlace();

  static void Describe(platform::TypeBuilder<Game01>& aType);
};

}  // namespace app
