/*
 * Runs a game in which pieces are brought to marks on an object with a front and a back. OnCreate
 * registers a callback for the marks, and OnPieceInPlace passes the running count on to
 * PieceCount. ResetGame sets up the starting position; from there helpers and slots are shown in
 * turn, never together.
 */
#include "games/Game01.h"

#include "games/PieceCount.h"
#include "games/framework/DragAndDrop.h"
#include "games/framework/SceneObjects.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioClip.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Toggle.h"

namespace app {

void Game01::OnCreate() {
  if (mMarks.empty()) platform::Log::Error("Game01.OnCreate(): mMarks is empty, the game cannot be won!");
  // The callback holds this object's bare address, so it must not be called after the object is
  // gone.
  PieceCount::Watch(*this, mMarks, [this] { OnPieceInPlace(); });
  // Both groups stay hidden until ResetGame or the toggle shows one.
  SetActiveAll(mHelpers, false);
  SetActiveAll(mSlots, false);
}

void Game01::ResetGame() {
  GameLogic::ResetGame();
  mPieceCounter = 0;
  if (mFrontRoot) mFrontRoot->SetActive(true);
  if (mBackRoot) mBackRoot->SetActive(false);
  for (const auto& lMark : mMarks) {
    if (lMark) lMark->Reset();
  }
  SetActiveAll(mSlots, true);
  SetActiveAll(mHelpers, false);
  // Set without notifying, as both groups are already switched above.
  if (mHelpersToggle) mHelpersToggle->SetIsOnWithoutNotify(false);
}

void Game01::OnFlipMoneyClick() {
  // Each side inverts its own state, so they alternate only because ResetGame starts them
  // opposite.
  if (mFrontRoot) mFrontRoot->SetActive(!mFrontRoot->IsActiveSelf());
  if (mBackRoot) mBackRoot->SetActive(!mBackRoot->IsActiveSelf());
}

void Game01::OnToggleHelpers(bool aShow) {
  SetActiveAll(mHelpers, aShow);
  SetActiveAll(mSlots, !aShow);
}

void Game01::OnPieceInPlace() { PieceCount::Count(*this, mPieceCounter, mMarks.size(), mClipPieceInPlace); }

void Game01::Describe(platform::TypeBuilder<Game01>& aType) {
  aType.Base<GameLogic>();
  MT_FIELD(aType, mFrontRoot);
  MT_FIELD(aType, mBackRoot);
  MT_FIELD(aType, mMarks);
  MT_FIELD(aType, mSlots);
  MT_FIELD(aType, mHelpers);
  MT_FIELD(aType, mPieceCounter);
  MT_FIELD(aType, mClipPieceInPlace);
  MT_FIELD(aType, mHelpersToggle);
  aType.Operation("OnFlipMoneyClick", &Game01::OnFlipMoneyClick);
  aType.Operation("OnToggleHelpers", &Game01::OnToggleHelpers);
  aType.Operation("OnPieceInPlace", &Game01::OnPieceInPlace);
}

MT_COMPONENT(Game01)

}  // namespace app
