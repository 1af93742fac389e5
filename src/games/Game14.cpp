/*
 * Counts currency pieces as they snap into place and wins on the last. OnCreate subscribes through
 * PieceCount, whose callback leads to OnCurrencyInPlace. The count and the pieces' placed flags
 * must be cleared together, which ResetGame does.
 */
#include "games/Game14.h"

#include "games/PieceCount.h"
#include "games/framework/DragAndDrop.h"
#include "platform/core/Log.h"
#include "platform/media/AudioClip.h"
#include "platform/scene/Describe.h"

namespace app {

void Game14::OnCreate() {
  if (mCurrencies.empty()) platform::Log::Error("Game14.OnCreate(): mCurrencies is empty, the game cannot be won!");
  PieceCount::Watch(*this, mCurrencies, [this] { OnCurrencyInPlace(); });
}

void Game14::StartGame() {
  GameLogic::StartGame();
  mCounter = 0;
}

void Game14::ResetGame() {
  GameLogic::ResetGame();
  mCounter = 0;
  for (const auto& lCurrency : mCurrencies) {
    if (lCurrency) lCurrency->Reset();
  }
}

// The list's size is the goal: with four pieces, calls one to three play the clip and the fourth
// wins.
void Game14::OnCurrencyInPlace() { PieceCount::Count(*this, mCounter, mCurrencies.size(), mClipGoodAnswer); }

void Game14::Describe(platform::TypeBuilder<Game14>& aType) {
  aType.Base<GameLogic>();
  MT_FIELD(aType, mCurrencies);
  MT_FIELD(aType, mCounter);
  MT_FIELD(aType, mClipGoodAnswer);
  aType.Operation("OnCurrencyInPlace", &Game14::OnCurrencyInPlace);
}

MT_COMPONENT(Game14)

}  // namespace app
