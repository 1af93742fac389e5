#include "games/Game03.h"

#include "games/Game03_Word.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Trace.h"
#include "platform/media/AudioClip.h"
#include "platform/scene/Describe.h"
#include "shell/Main.h"

namespace app {

void Game03::OnCreate() {
  if (mItems.empty()) platform::Log::Error("Game03.OnCreate(): mItems is empty, the game can only run out of time!");
  for (const auto& lWord : mItems) {
    if (lWord) lWord->EventCompleted.Subscribe(this, &Game03::OnWordFound);
  }
}

void Game03::GameCompleted() { GameLogic::GameCompleted(); }

void Game03::ResetGame() {
  GameLogic::ResetGame();
  mFoundWordCount = 0;
  for (const auto& lWord : mItems) {
    if (lWord) lWord->Reset();
  }
}

void Game03::OnWordFound() {
  // The words watch only a running game that is not paused; a find reported otherwise (a word
  // outside the game, a call from the scene) counts for nothing.
  if (!mIsActive || mIsPaused) return;
  mFoundWordCount += 1;
  platform::Trace::Write("game", {{"game", "found"}, {"name", GetObject().GetName()}, {"count", mFoundWordCount}});
  if (mFoundWordCount == static_cast<int>(mItems.size())) {
    GameCompleted();
    return;
  }
  if (mClipWordFound && Main::Instance) Main::Instance->PlayEffect(mClipWordFound);
}

void Game03::Describe(platform::TypeBuilder<Game03>& aType) {
  aType.Base<GameLogic>();
  MT_FIELD(aType, mItems);
  MT_FIELD(aType, mFoundWordCount);
  MT_FIELD(aType, mClipWordFound);
  aType.Operation("OnWordFound", &Game03::OnWordFound);
}

MT_COMPONENT(Game03)

}  // namespace app
