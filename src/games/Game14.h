#pragma once

#include <memory>
#include <vector>

#include "games/framework/GameLogic.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioClip;
}  // namespace platform

namespace app {

class DragAndDrop;

// Currencies of the world: the player drags each coin or note onto its country. Won when every
// piece is in place; each earlier piece plays a sound.
class Game14 : public GameLogic {
public:
  std::vector<platform::Ref<DragAndDrop>> mCurrencies;
  int mCounter = 0;
  std::shared_ptr<platform::AudioClip> mClipGoodAnswer;

  void OnCreate() override;
  void StartGame() override;
  void ResetGame() override;

  // A piece snapped onto its place: counted, with a sound for all but the last, which wins.
  void OnCurrencyInPlace();

  static void Describe(platform::TypeBuilder<Game14>& aType);
};

}  // namespace app
