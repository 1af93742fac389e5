#pragma once

#include <memory>
#include <vector>

#include "games/framework/GameLogic.h"
#include "platform/core/Ref.h"

namespace platform {
class Animation;
class AudioClip;
class SceneObject;
}  // namespace platform

namespace app {

class GameAnswer;

// The cash machine: the steps of a cash withdrawal, one button each, kept in mAnswers in the order
// in which they must be done (card in, PIN, amount, card out, money, receipt). The button of the next
// step moves the machine on with its screens, animation clips ("Game02_base", "Game02_card",
// "Game02_money", "Game02_receipt") and sounds; any other button is wrong. Every press locks the
// remaining buttons for 2 seconds; the third wrong press loses when that lock ends, and the last step
// wins at once. The machine's screen always asks for the step that comes next: its welcome (under
// the others) for the card, then the PIN screen with the tip to hide the PIN, the menu, the amount
// with its word to take the card, the money screen and the receipt screen.
class Game02 : public GameLogic {
  platform::Ref<platform::Animation> mAnimation;  // the object's own, found at OnCreate

public:
  std::vector<platform::Ref<GameAnswer>> mAnswers;
  int mCurrentIndex = 0;  // the next expected step, and the number of steps done
  int mBadAnswerCount = 0;
  platform::Ref<platform::SceneObject> mScreenPin;
  platform::Ref<platform::SceneObject> mScreenMenu;
  platform::Ref<platform::SceneObject> mScreenAmount;
  platform::Ref<platform::SceneObject> mReceipt;        // shown from the reset until the last step
  platform::Ref<platform::SceneObject> mPopupPinHints;  // shown while the PIN is to be typed
  platform::Ref<platform::SceneObject> mScreenTakeMoney;
  platform::Ref<platform::SceneObject> mScreenTakeReceipt;
  std::shared_ptr<platform::AudioClip> mClipGoodAnswer;
  std::shared_ptr<platform::AudioClip> mClipBadAnswer;
  std::shared_ptr<platform::AudioClip> mClipCardIn;
  std::shared_ptr<platform::AudioClip> mClipCardOut;
  std::shared_ptr<platform::AudioClip> mClipMoneyOut;
  std::shared_ptr<platform::AudioClip> mClipReceiptOut;

  void OnCreate() override;
  // The machine at rest: no step done, the welcome screen, the receipt shown, every button enabled
  // and nothing pending.
  void ResetGame() override;

  static void Describe(platform::TypeBuilder<Game02>& aType);

private:
  void OnAnswerClicked(GameAnswer& aAnswer);
  void DoStep(int aIndex);
  void PlayCard(bool aIn);
  void DisableAnswers();
  void EnableAnswers();
  // Shows the screen that asks for step aNext (past the last step: the welcome again).
  void ShowScreenFor(int aNext);
};

}  // namespace app
