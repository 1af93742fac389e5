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

// Online banking, step by step: login, the login code by text message (shown on a phone), the menu,
// a transfer form, the transfer code, success. The scene chains the fields' finish events to the
// next fields and the buttons; the buttons call the step operations. A win comes from the success
// screen's control calling GameCompleted; a loss only from the countdown.
class Game09 : public GameLogic {
public:
  enum class GameState { Login = 0, LoginSms = 1, Menu = 2, Transfer = 3, TransferSms = 4, Success = 5 };

  GameState mState = GameState::Login;
  platform::Ref<platform::SceneObject> mScreenLogin;
  platform::Ref<GameFakeType> mTypeUsername;
  platform::Ref<GameFakeType> mTypePassword;
  platform::Ref<platform::Button> mButtonLogin;
  platform::Ref<platform::SceneObject> mScreenLoginSms;
  platform::Ref<GameFakeType> mTypeLoginSms;
  platform::Ref<platform::Button> mButtonLoginSms;
  platform::Ref<platform::SceneObject> mScreenMenu;
  platform::Ref<platform::SceneObject> mPopupError;
  platform::Ref<platform::SceneObject> mScreenTransfer;
  platform::Ref<GameFakeType> mTypeAmount;
  platform::Ref<GameFakeType> mTypeName;
  platform::Ref<GameFakeType> mTypeAccount;
  platform::Ref<GameFakeType> mTypeComment;
  platform::Ref<platform::Button> mButtonTransfer;
  platform::Ref<platform::SceneObject> mScreenTransferSms;
  platform::Ref<GameFakeType> mTypeTransferSms;
  platform::Ref<platform::Button> mButtonTransferSms;
  platform::Ref<platform::SceneObject> mScreenSuccess;
  platform::Ref<platform::SceneObject> mPhone1;  // phone content with the login code
  platform::Ref<platform::SceneObject> mPhone2;  // phone content with the transfer code

  void OnCreate() override;
  void StartGame() override;
  void ResetGame() override;
  void GameCompleted() override;

  // The steps the scene's controls call; each counts only while the game runs and is not paused.
  void ShowLoginSms();
  void ShowMenu();
  void ShowTransfer();
  void ShowTransferSms();
  void ShowSuccess();

  static void Describe(platform::TypeBuilder<Game09>& aType);

private:
  void SetState(GameState aState);
  void Step(GameState aState);

  platform::Ref<platform::Animation> mAnimation;
};

constexpr std::array<std::string_view, 6> EnumNamesOf(Game09::GameState) {
  return {"Login", "LoginSms", "Menu", "Transfer", "TransferSms", "Success"};
}

}  // namespace app
