/*
 * Walks the player through a make-believe bank transfer, one screen at a time. The scene's
 * controls call the Show operations, which pass through Step; it drops the call unless the game
 * takes steps, and otherwise SetState switches the screen and prepares its fields, button and
 * phone. StartGame and ResetGame call SetState directly, so the login screen comes up whatever
 * Step would say.
 */
#include "games/Game09.h"

#include "games/WalkthroughSteps.h"
#include "games/framework/SceneObjects.h"
#include "platform/device/Trace.h"
#include "platform/scene/Describe.h"
#include "speech/SpeechPattern.h"

namespace app {

using namespace walkthrough;

namespace {

// What the screens and the phone show with money and codes in it, said as a child reads them: the
// amounts as prices ("twenty", never "point zero zero"), each code digit by digit.
const SpeechPattern kBalanceSpoken{"In the account: {0.00}", 0, 9999};
const SpeechPattern kCheckSpoken{"Your job: check it says {0.00} to Alex Example.", 0, 999};
const SpeechPattern kLoginCodeSpoken{"Your login code is {digits}. Never tell it to anyone!"};
const SpeechPattern kTransferCodeSpoken{"Send {0.00} to Alex Example? Your code is {digits}. Never tell it to anyone!", 0, 999};

}  // namespace

void Game09::OnCreate() { mAnimation = GetComponent<platform::Animation>(); }

void Game09::StartGame() {
  GameLogic::StartGame();
  SetState(GameState::Login);
}

void Game09::ResetGame() {
  GameLogic::ResetGame();
  Play(mAnimation, "game09_idle");
  // The phone pictures and the error popup have to be hidden here: SetState(Login) touches none of
  // them, so they would stay on from a run that was cut short.
  SetActiveAll({mScreenLogin, mScreenLoginSms, mScreenMenu, mPopupError, mScreenTransfer, mScreenTransferSms, mScreenSuccess, mPhone1, mPhone2},
               false);
  // All eight fields, not only the three of the login: a finished field ignores taps, so a second
  // run could not fill in the transfer otherwise.
  for (const auto* lField : {&mTypeUsername, &mTypePassword, &mTypeLoginSms, &mTypeAmount, &mTypeName, &mTypeAccount, &mTypeComment,
                             &mTypeTransferSms}) {
    Reset(*lField);
  }
  // Comes after the field resets, because it enables the user name field and locks the login
  // button on top of the cleared state.
  SetState(GameState::Login);
}

void Game09::GameCompleted() {
  // A call during a pause is dropped, not kept for later, so the control must be used again once
  // the game resumes.
  if (mIsPaused) return;
  GameLogic::GameCompleted();
}

void Game09::ShowLoginSms() { Step(GameState::LoginSms); }
void Game09::ShowMenu() { Step(GameState::Menu); }
void Game09::ShowTransfer() { Step(GameState::Transfer); }
void Game09::ShowTransferSms() { Step(GameState::TransferSms); }
void Game09::ShowSuccess() { Step(GameState::Success); }

void Game09::Step(GameState aState) {
  // Tests only whether steps count now. aState is not compared with mState, so the order of the
  // steps rests on which controls the scene offers on each screen.
  if (!TakesSteps(*this)) return;
  SetState(aState);
}

// Each screen is compared with aState, so one is shown and the other five are hidden, whichever
// was up before.
void Game09::SetState(GameState aState) {
  mState = aState;
  Show(mScreenLogin, aState == GameState::Login);
  Show(mScreenLoginSms, aState == GameState::LoginSms);
  Show(mScreenMenu, aState == GameState::Menu);
  Show(mScreenTransfer, aState == GameState::Transfer);
  Show(mScreenTransferSms, aState == GameState::TransferSms);
  Show(mScreenSuccess, aState == GameState::Success);
  switch (aState) {
    case GameState::Login:
      Enable(mTypeUsername, true);
      // Stays locked until the scene's chain of finished fields releases it; the other form steps
      // lock their buttons in the same way.
      Lock(mButtonLogin, true);
      break;
    case GameState::LoginSms:
      Enable(mTypeLoginSms, true);
      Lock(mButtonLoginSms, true);
      Play(mAnimation, "game09_show_phone");
      Show(mPhone1, true);
      break;
    case GameState::Menu:
      Show(mPopupError, false);
      Play(mAnimation, "game09_hide_phone");
      break;
    case GameState::Transfer:
      Enable(mTypeAmount, true);
      // Switched off explicitly so that the form is filled in order, starting with the amount; the
      // scene opens each next field.
      Enable(mTypeName, false);
      Enable(mTypeAccount, false);
      Enable(mTypeComment, false);
      Lock(mButtonTransfer, true);
      break;
    case GameState::TransferSms:
      Enable(mTypeTransferSms, true);
      Lock(mButtonTransferSms, true);
      Play(mAnimation, "game09_show_phone");
      // The menu step only plays the hiding clip and leaves mPhone1 active. Without this line the
      // login code would still be on the phone when it slides back in with the transfer code.
      Show(mPhone1, false);
      Show(mPhone2, true);
      break;
    case GameState::Success:
      Play(mAnimation, "game09_hide_phone");
      break;
  }
  // EnumNamesOf returns the whole name array and the state's value picks the entry: TransferSms is
  // 4 and gives "TransferSms". The enumerators must therefore run from 0 without gaps, in the
  // order of the names. Resets are traced too, as a "Login" step.
  platform::Trace::Write("game", {{"game", "step"}, {"name", GetObject().GetName()},
                                  {"step", std::string(EnumNamesOf(aState)[static_cast<std::size_t>(aState)])}});
}

void Game09::Describe(platform::TypeBuilder<Game09>& aType) {
  aType.Base<GameLogic>();
  MT_FIELD(aType, mState);
  MT_FIELD(aType, mScreenLogin);
  MT_FIELD(aType, mTypeUsername);
  MT_FIELD(aType, mTypePassword);
  MT_FIELD(aType, mButtonLogin);
  MT_FIELD(aType, mScreenLoginSms);
  MT_FIELD(aType, mTypeLoginSms);
  MT_FIELD(aType, mButtonLoginSms);
  MT_FIELD(aType, mScreenMenu);
  MT_FIELD(aType, mPopupError);
  MT_FIELD(aType, mScreenTransfer);
  MT_FIELD(aType, mTypeAmount);
  MT_FIELD(aType, mTypeName);
  MT_FIELD(aType, mTypeAccount);
  MT_FIELD(aType, mTypeComment);
  MT_FIELD(aType, mButtonTransfer);
  MT_FIELD(aType, mScreenTransferSms);
  MT_FIELD(aType, mTypeTransferSms);
  MT_FIELD(aType, mButtonTransferSms);
  MT_FIELD(aType, mScreenSuccess);
  MT_FIELD(aType, mPhone1);
  MT_FIELD(aType, mPhone2);
  aType.Operation("ShowLoginSms", &Game09::ShowLoginSms);
  aType.Operation("ShowMenu", &Game09::ShowMenu);
  aType.Operation("ShowTransfer", &Game09::ShowTransfer);
  aType.Operation("ShowTransferSms", &Game09::ShowTransferSms);
  aType.Operation("ShowSuccess", &Game09::ShowSuccess);
}

MT_COMPONENT(Game09)

}  // namespace app
