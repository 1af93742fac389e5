#pragma once

#include <array>
#include <string_view>

#include "games/framework/GameLogic.h"
#include "platform/core/Ref.h"

namespace platform {
class Animation;
class Button;
class SceneObject;
}  // namespace platform

namespace app {

class GameFakeType;

// Paying by card in a web shop, step by step: the cart, the card details, turning the card over, the
// security code, success. The scene chains the fields' finish events to the next fields and the
// buttons; the controls call the step operations. A win comes from the success screen's control
// calling GameCompleted; a loss only from the countdown.
class Game13 : public GameLogic {
public:
  enum class GameState { ShoppingCart = 0, CardDetails = 1, FlipCard = 2, EnterCvc = 3, Success = 4 };

  GameState mState = GameState::ShoppingCart;
  platform::Ref<platform::SceneObject> mScreenCart;
  platform::Ref<platform::SceneObject> mScreenCardDetails;  // the card form, for three steps
  platform::Ref<GameFakeType> mTypeNumber;
  platform::Ref<GameFakeType> mTypeName;
  platform::Ref<GameFakeType> mTypeExpirationDate;
  platform::Ref<platform::Button> mButtonFlipCard;
  platform::Ref<GameFakeType> mTypeCode;
  platform::Ref<platform::Button> mButtonPurchase;
  platform::Ref<platform::SceneObject> mScreenSuccess;
  platform::Ref<platform::SceneObject> mCard;  // shown from the card details on, read as it comes

  void OnCreate() override;
  void StartGame() override;
  void ResetGame() override;
  void GameCompleted() override;

  // The steps the scene's controls call; each counts only while the game runs and is not paused.
  void SetStateCardDetails();
  void SetStateFlipCard();
  void SetStateEnterCvc();
  void SetStateSuccess();

  static void Describe(platform::TypeBuilder<Game13>& aType);

private:
  void SetState(GameState aState);
  void Step(GameState aState);

  platform::Ref<platform::Animation> mAnimation;
};

constexpr std::array<std::string_view, 5> EnumNamesOf(Game13::GameState) {
  return {"ShoppingCart", "CardDetails", "FlipCard", "EnterCvc", "Success"};
}

}  // namespace app
