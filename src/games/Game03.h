#pragma once

#include <memory>
#include <vector>

#include "games/framework/GameLogic.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioClip;
}  // namespace platform

namespace app {

class Game03_Word;

// The word search: the player swipes across each hidden word, from its first letter to its last.
// Won when every word is found; each earlier find plays a sound. Lost only by the countdown.
class Game03 : public GameLogic {
public:
  std::vector<platform::Ref<Game03_Word>> mItems;
  int mFoundWordCount = 0;
  std::shared_ptr<platform::AudioClip> mClipWordFound;

  void OnCreate() override;
  void GameCompleted() override;
  void ResetGame() override;

  // A word was found: counted, with a sound for all but the last, which wins.
  void OnWordFound();

  static void Describe(platform::TypeBuilder<Game03>& aType);
};

}  // namespace app
