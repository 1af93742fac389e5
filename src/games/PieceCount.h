#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {
class AudioClip;
}  // namespace platform

namespace app {

class DragAndDrop;
class GameLogic;

// The rule that the assembly games (the banknote, the currencies) share: each piece that snaps into
// place counts once; every piece but the last plays the game's piece sound, the last one wins.
struct PieceCount {
  // Subscribes aCount to the EventInPlace of every piece. A piece that snaps while aGame has ended
  // or is paused is put back instead and counts for nothing, so that it can be placed once the game
  // runs again and the game can still be won.
  static void Watch(GameLogic& aGame, const std::vector<platform::Ref<DragAndDrop>>& aPieces, std::function<void()> aCount);
  // One more piece in place (aCounter counts it): aClip for all but the last of aPieceCount pieces,
  // the game's GameCompleted for the last.
  static void Count(GameLogic& aGame, int& aCounter, std::size_t aPieceCount, const std::shared_ptr<platform::AudioClip>& aClip);
};

}  // namespace app
