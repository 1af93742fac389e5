/*
 * Links draggable pieces to their game's count and decides when the last one has landed. Watch
 * filters snaps at the event, so Count itself does not look at whether the game runs. The counter
 * belongs to the game, which must clear it for a new round.
 */
#include "games/PieceCount.h"

#include "games/framework/DragAndDrop.h"
#include "games/framework/GameLogic.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Trace.h"
#include "platform/media/AudioClip.h"
#include "shell/Main.h"

namespace app {

void PieceCount::Watch(GameLogic& aGame, const std::vector<platform::Ref<DragAndDrop>>& aPieces, std::function<void()> aCount) {
  const platform::Ref<GameLogic> lGame(&aGame);
  for (const auto& lPiece : aPieces) {
    if (!lPiece) continue;
    const platform::Ref<DragAndDrop> lSnapped = lPiece;
    lPiece->EventInPlace.Subscribe([lGame, lSnapped, aCount] {
      if (!lGame) return;
      if (!lGame->mIsActive || lGame->mIsPaused) {
        // The piece set its placed flag and position before raising the event, so Reset undoes the
        // whole snap.
        if (lSnapped) lSnapped->Reset();
        return;
      }
      aCount();
    });
  }
}

void PieceCount::Count(GameLogic& aGame, int& aCounter, std::size_t aPieceCount, const std::shared_ptr<platform::AudioClip>& aClip) {
  platform::Log::Info("Piece in place!");
  ++aCounter;
  platform::Trace::Write("game", {{"game", "placed"}, {"name", aGame.GetObject().GetName()}, {"count", aCounter}});
  if (aCounter < static_cast<int>(aPieceCount)) {
    if (aClip && Main::Instance) Main::Instance->PlayEffect(aClip);
    return;
  }
  aGame.GameCompleted();
}

}  // namespace app
