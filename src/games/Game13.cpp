/*
 * Walks the player through a card payment. StartGame opens the cart; after that the SetState
 * operations go through Step into SetState, which alone changes mState and the screens, locks and
 * animations that go with it. Step does not compare the new state with the current one, so the
 * order comes from the controls that call it. ResetGame clears the fields and hides the screens
 * before another run.
 */
#include "games/Game13.h"

#include "games/WalkthroughSteps.h"
#include "platform/device/Trace.h"
#include "platform/scene/Describe.h"
#include "speech/SpeechPattern.h"

namespace app {

using namespace walkthrough;

namespace {

// The cart's prices and the pay button, said as the app's prices are: "twelve", "fifteen", never
// "point zero zero". A label that shows a price alone ("12.00") is said as one wherever it is.
const SpeechPattern kPriceSpoken{"{0.00}", 0, 999};
const SpeechPattern kPaySpoken{"Pay {0.00}", 0, 999};

}  // namespace

// Looked up on the game's own object; Describe does not list mAnimation.
void Game13::OnCreate() { mAnimation = GetComponent<platform::Animation>(); }

void Game13::StartGame() {
  GameLogic::StartGame();
  // Calls SetState directly, so the opening step does not depend on the TakesSteps test.
  SetState(GameState::ShoppingCart);
}

void Game13::ResetGame() {
  GameLogic::ResetGame();
  Play(mAnimation, "game13_idle");
  Show(mScreenCart, false);
  Show(mScreenCardDetails, false);
  Reset(mTypeNumber);
  Reset(mTypeName);
  Reset(mTypeExpirationDate);
  Lock(mButtonFlipCard, true);
  Reset(mTypeCode);
  // SetState never unlocks this button: that is left to the scene's chain of events.
  Lock(mButtonPurchase, true);
  Show(mScreenSuccess, false);
  Show(mCard, false);
}

void Game13::GameCompleted() {
  // A call during a pause is dropped, not kept for later, so the win needs a new call.
  if (mIsPaused) return;
  GameLogic::GameCompleted();
}

void Game13::SetStateCardDetails() { Step(GameState::CardDetails); }
void Game13::SetStateFlipCard() { Step(GameState::FlipCard); }
void Game13::SetStateEnterCvc() { Step(GameState::EnterCvc); }
void Game13::SetStateSuccess() { Step(GameState::Success); }

void Game13::Step(GameState aState) {
  if (!TakesSteps(*this)) return;
  SetState(aState);
}

void Game13::SetState(GameState aState) {
  mState = aState;
  Show(mScreenCart, aState == GameState::ShoppingCart);
  Show(mScreenCardDetails, aState == GameState::CardDetails || aState == GameState::FlipCard || aState == GameState::EnterCvc);
  Show(mScreenSuccess, aState == GameState::Success);
  switch (aState) {
    case GameState::ShoppingCart:
      break;
    case GameState::CardDetails:
      // Only the number field is opened here; the name and date fields follow through the scene's
      // finish events.
      Enable(mTypeNumber, true);
      Show(mCard, true);
      Play(mAnimation, "game13_card_show");
      break;
    case GameState::FlipCard:
      Lock(mButtonFlipCard, false);
      break;
    case GameState::EnterCvc:
      Enable(mTypeCode, true);
      Play(mAnimation, "game13_card_flip");
      // Locked again once the card turns, so the button works for the FlipCard step alone.
      Lock(mButtonFlipCard, true);
      break;
    case GameState::Success:
      Play(mAnimation, "game13_card_hide");
      break;
  }
  // The state's value is the index into the names, so both must keep the same order: EnterCvc is 3
  // and picks the fourth name.
  platform::Trace::Write("game", {{"game", "step"}, {"name", GetObject().GetName()},
                                  {"step", std::string(EnumNamesOf(aState)[static_cast<std::size_t>(aState)])}});
}

void Game13::Describe(platform::TypeBuilder<Game13>& aType) {
  aType.Base<GameLogic>();
  MT_FIELD(aType, mState);
  MT_FIELD(aType, mScreenCart);
  MT_FIELD(aType, mScreenCardDetails);
  MT_FIELD(aType, mTypeNumber);
  MT_FIELD(aType, mTypeName);
  MT_FIELD(aType, mTypeExpirationDate);
  MT_FIELD(aType, mButtonFlipCard);
  MT_FIELD(aType, mTypeCode);
  MT_FIELD(aType, mButtonPurchase);
  MT_FIELD(aType, mScreenSuccess);
  MT_FIELD(aType, mCard);
  aType.Operation("SetStateCardDetails", &Game13::SetStateCardDetails);
  aType.Operation("SetStateFlipCard", &Game13::SetStateFlipCard);
  aType.Operation("SetStateEnterCvc", &Game13::SetStateEnterCvc);
  aType.Operation("SetStateSuccess", &Game13::SetStateSuccess);
}

MT_COMPONENT(Game13)

}  // namespace app
