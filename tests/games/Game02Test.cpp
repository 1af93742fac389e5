// Game02, the cash machine: the steps in order, their screens, clips and sounds, the 2-second lock
// after every press, and the loss 2 seconds after the third wrong press.
#include "games/Game02.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/framework/Game.h"
#include "games/framework/GameAnswer.h"
#include "platform/animation/Animation.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "shell/Main.h"
#include "support/Harness.h"

namespace {

// Puts the name into the JSON text as it stands, so it must not contain quotes or backslashes.
std::string Button(const std::string& aName) {
  return R"({"name": ")" + aName +
         R"(", "components": [{"type": "Image"}, {"type": "CanvasGroup"}, {"type": "Button"}, {"type": "GameAnswer", "mImage": "."}]})";
}

// The steps' buttons: the amount is chosen on the menu screen, which is inactive at load.
std::string Scene(const std::string& aAnswers) {
  // aAnswers is pasted in as the value of mAnswers, so it has to be a JSON array of paths below
  // Machine. Its order is the order of the steps.
  return R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Library"},
      {"name": "Game", "components": [{"type": "Game", "mGames": ["Screen/Machine"], "mInfoRoot": "Screen/Info",
          "mGameCompletedRoot": "Screen/Completed", "mGameOverRoot": "Screen/Over", "mClipWin": "sounds/win.wav", "mClipLose": "sounds/lose.wav"}],
       "children": [{"name": "Screen", "children": [{"name": "Info"}, {"name": "Completed"}, {"name": "Over"},
         {"name": "Machine", "components": [
            {"type": "Game02", "mAnswers": )" +
         aAnswers + R"(, "mScreenPin": "Pin", "mScreenMenu": "Menu",
             "mScreenAmount": "Amount", "mReceipt": "Receipt", "mPopupPinHints": "Hints", "mScreenTakeMoney": "Money",
             "mScreenTakeReceipt": "Slip",
             "mClipGoodAnswer": "sounds/right.wav", "mClipBadAnswer": "sounds/wrong.wav", "mClipCardIn": "sounds/card_in.wav",
             "mClipCardOut": "sounds/card_out.wav", "mClipMoneyOut": "sounds/money_out.wav", "mClipReceiptOut": "sounds/receipt_out.wav"},
            {"type": "Animation", "mClips": [{"mName": "Game02_base", "mLength": 0.5}, {"mName": "Game02_card", "mLength": 1},
                                             {"mName": "Game02_money", "mLength": 1}, {"mName": "Game02_receipt", "mLength": 1}]}],
          "children": [)" +
         Button("Card") + ", " + Button("Keypad") + R"(,
            {"name": "Pin", "active": false}, {"name": "Menu", "active": false, "children": [)" +
         Button("Amount20") + R"(]},
            {"name": "Amount", "active": false}, {"name": "Money", "active": false}, {"name": "Slip", "active": false},
            {"name": "Receipt"}, {"name": "Hints", "active": false}, )" +
         Button("TakeCard") + ", " + Button("TakeMoney") + ", " + Button("TakeReceipt") + R"(]}]}]}]},
    {"name": "Main", "components": [{"type": "Main", "mLibrary": "/Canvas/Library", "mGame": "/Canvas/Game/Screen", "mEffectsSource": "Effects"}],
     "children": [{"name": "Effects", "components": [{"type": "AudioSource"}]}]}]})";
}

// Turns a step's index into its path below Machine. Keep it in the same order as kSixSteps: the
// tests press by this list, while the game judges by the array in its scene.
const std::vector<std::string> kSteps = {"Card", "Keypad", "Menu/Amount20", "TakeCard", "TakeMoney", "TakeReceipt"};
constexpr const char* kSixSteps = R"(["Card", "Keypad", "Menu/Amount20", "TakeCard", "TakeMoney", "TakeReceipt"])";
using Sounds = std::vector<std::string>;

class CashMachine : public ::testing::Test {
protected:
  // Overridden by a fixture that loads other answers; everything else is shared.
  void SetUp() override { Load(kSixSteps); }
  void Load(const std::string& aAnswers) {
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(Scene(aAnswers), &lErrors)) << lErrors;
    mHarness.Step();
    mHost = mHarness.Find("/Canvas/Game")->GetComponent<app::Game>();
    // Makes Machine the host's current game; the round itself begins only with Start().
    mHost->Load("", Object("Machine"));
    app::Main::Instance->ShowGame();
    mGame = Object("Machine")->GetComponent<app::Game02>();
    mAudio = platform::HeadlessAudioDevice::Of(mHarness.Engine());
  }
  // The plays are cleared after the start, so Effects() lists only what the presses cause.
  void Start() {
    mHost->StartGame();
    mAudio->ClearPlays();
  }

  platform::SceneObject* Object(const std::string& aPath) { return mHarness.Find("/Canvas/Game/Screen/" + aPath); }
  app::GameAnswer& Step(int aIndex) { return *Object("Machine/" + kSteps[static_cast<std::size_t>(aIndex)])->GetComponent<app::GameAnswer>(); }
  // Calls the answer directly instead of tapping the screen, so a test can also press a button
  // that is locked or on a hidden screen.
  void Press(int aIndex) { Step(aIndex).OnClick(); }
  // Does the steps up to aCount, waiting out each lock.
  void DoSteps(int aCount) {
    // Each wait goes 0.05 seconds past the 2-second lock, so the steps take 2.05 seconds each on
    // the game's clock; tests with a time limit must count that in.
    for (int lIndex = 0; lIndex < aCount; ++lIndex) {
      Press(lIndex);
      mHarness.StepSeconds(2.05);
    }
    // Leaves Effects() with only the sounds of the press that follows.
    mAudio->ClearPlays();
  }
  bool Tappable(int aIndex) { return Step(aIndex).Button()->Interactable(); }
  platform::Color Tint(int aIndex) { return Step(aIndex).mImage->GetColor(); }
  bool Shown(const std::string& aName) { return Object("Machine/" + aName)->IsActiveSelf(); }
  // The screens shown, in the order Pin, Menu, Amount, Money, Slip, Receipt, Hints.
  std::string Screens() {
    std::string lShown;
    // The fixed order makes the result one comparable text, such as "Pin Receipt Hints", and a
    // screen shown by mistake appears in it too.
    for (const char* lName : {"Pin", "Menu", "Amount", "Money", "Slip", "Receipt", "Hints"}) {
      if (Shown(lName)) lShown += std::string(lShown.empty() ? "" : " ") + lName;
    }
    return lShown;
  }
  // Keeps the order of playing and skips plays that are not one-shots or have no clip. Cutting off
  // "sounds/" relies on the clips in the scene having that prefix: "sounds/win.wav" gives
  // "win.wav".
  Sounds Effects() const {
    Sounds lFiles;
    for (const auto& lPlay : mAudio->Plays()) {
      if (lPlay.mOneShot && lPlay.mClip) lFiles.push_back(lPlay.mClip->FileName().substr(std::string("sounds/").size()));
    }
    return lFiles;
  }
  platform::Animation& Clips() { return *Object("Machine")->GetComponent<platform::Animation>(); }
  bool Won() { return Object("Completed")->IsActiveSelf(); }
  bool Lost() { return Object("Over")->IsActiveSelf(); }

  test::Harness mHarness;
  app::Game* mHost = nullptr;
  app::Game02* mGame = nullptr;
  platform::HeadlessAudioDevice* mAudio = nullptr;
};

// Nothing is started here, so this is the state that loading alone leaves behind.
TEST_F(CashMachine, TheResetPutsTheMachineAtRest) {
  EXPECT_EQ(Screens(), "Receipt");
  EXPECT_TRUE(Clips().IsPlaying("Game02_base"));
  for (int lIndex = 0; lIndex < 6; ++lIndex) EXPECT_TRUE(Tappable(lIndex)) << kSteps[static_cast<std::size_t>(lIndex)];
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << "the menu's button has never been shown: " << mHarness.LogText();
}

// What the right press of each step shows and plays: the screen that asks for the next step, which
// stays until that step is done.
struct StepCase {
  // Both the step to press and the number of steps to do before it.
  int mIndex;
  // In the order in which they must be played.
  Sounds mSounds;
  std::string mScreens;
  const char* mClip;  // playing after the press, "" for none
  // Negative when the clip runs backwards.
  float mClipSpeed;
};

class Steps : public CashMachine, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, EachRightPressHasItsEffect) {
  Start();
  DoSteps(GetParam().mIndex);
  // Read before the press, because a clip that runs backwards has to start at its end: with speed
  // -1 the expected time is the full length, 1, and with speed 1 it is 0.
  const float lClipTime = GetParam().mClip[0] != '\0' ? Clips().GetState(GetParam().mClip)->Length() : 0.0f;
  Press(GetParam().mIndex);
  EXPECT_EQ(Effects(), GetParam().mSounds);
  EXPECT_EQ(Screens(), GetParam().mScreens);
  if (GetParam().mClip[0] != '\0') {
    EXPECT_TRUE(Clips().IsPlaying(GetParam().mClip));
    EXPECT_FLOAT_EQ(Clips().GetState(GetParam().mClip)->Speed(), GetParam().mClipSpeed);
    EXPECT_FLOAT_EQ(Clips().GetState(GetParam().mClip)->Time(), GetParam().mClipSpeed > 0 ? 0.0f : lClipTime);
  }
  EXPECT_EQ(Tint(GetParam().mIndex), Step(GetParam().mIndex).mColorCorrect);
  // Goes past the end of the lock to show that unlocking the buttons does not change the screens.
  mHarness.StepSeconds(2.05);
  EXPECT_EQ(Screens(), GetParam().mScreens);
  EXPECT_EQ(mGame->mCurrentIndex, GetParam().mIndex + 1);
}

// Step 3 plays the card's clip of step 0 backwards. The last step has the win sound in place of
// the right-answer sound, and it hides the receipt as well.
INSTANTIATE_TEST_SUITE_P(
    Table, Steps,
    ::testing::Values(StepCase{0, {"card_in.wav", "right.wav"}, "Pin Receipt Hints", "Game02_card", 1.0f},
                      StepCase{1, {"right.wav"}, "Menu Receipt", "", 0.0f},
                      StepCase{2, {"right.wav"}, "Amount Receipt", "", 0.0f},
                      StepCase{3, {"card_out.wav", "right.wav"}, "Money Receipt", "Game02_card", -1.0f},
                      StepCase{4, {"money_out.wav", "right.wav"}, "Slip Receipt", "Game02_money", 1.0f},
                      StepCase{5, {"receipt_out.wav", "win.wav"}, "", "Game02_receipt", 1.0f}),
    [](const auto& aInfo) { return "Step" + std::to_string(aInfo.param.mIndex); });

TEST_F(CashMachine, EveryPressLocksTheRemainingButtonsForTwoSeconds) {
  Start();
  Press(0);
  for (int lIndex = 0; lIndex < 6; ++lIndex) EXPECT_FALSE(Tappable(lIndex));
  EXPECT_FLOAT_EQ(Step(3).GetObject().GetComponent<platform::CanvasGroup>()->Alpha(), 0.7f);
  mHarness.StepSeconds(1.95);
  EXPECT_FALSE(Tappable(1));
  mHarness.StepSeconds(0.1);
  EXPECT_FALSE(Tappable(0)) << "a done step stays locked";
  EXPECT_EQ(Tint(0), Step(0).mColorCorrect);
  for (int lIndex = 1; lIndex < 6; ++lIndex) EXPECT_TRUE(Tappable(lIndex));
}

TEST_F(CashMachine, ALaterStepIsWrongForTwoSeconds) {
  Start();
  Press(0);
  mHarness.StepSeconds(2.05);
  // Step 1 is due, so step 4 counts as wrong. It changes neither the index nor what is due, and
  // its button can be tried again after the lock.
  Press(4);
  // Includes the sounds of step 0, as nothing has cleared the plays since Start().
  EXPECT_EQ(Effects(), (Sounds{"card_in.wav", "right.wav", "wrong.wav"}));
  EXPECT_EQ(Tint(4), Step(4).mColorIncorrect);
  EXPECT_FALSE(Tappable(1));
  EXPECT_EQ(mGame->mCurrentIndex, 1);
  mHarness.StepSeconds(2.05);
  EXPECT_EQ(Tint(4), Step(4).mColorNormal);
  EXPECT_TRUE(Tappable(4));
  EXPECT_TRUE(Tappable(1));
  EXPECT_FALSE(Lost());
}

// Step 0 is due all the time, so each press of step 5 is wrong. The first two locks are waited
// out, because a press during a lock would not count.
TEST_F(CashMachine, TheThirdWrongPressLosesTwoSecondsLater) {
  Start();
  for (int lPress = 0; lPress < 2; ++lPress) {
    Press(5);
    mHarness.StepSeconds(2.05);
  }
  // Drops the first two wrong sounds, so the list below shows the losing sound coming only after
  // the delay.
  mAudio->ClearPlays();
  Press(5);
  EXPECT_EQ(Effects(), (Sounds{"wrong.wav"}));
  mHarness.StepSeconds(1.95);
  EXPECT_FALSE(Lost());
  mHarness.StepSeconds(0.1);
  EXPECT_TRUE(Lost());
  EXPECT_EQ(Effects(), (Sounds{"wrong.wav", "lose.wav"}));
  EXPECT_FALSE(Tappable(0)) << "the other buttons stay locked";
  EXPECT_TRUE(Tappable(5)) << "the pressed one came back by its own delayed reset";
}

TEST_F(CashMachine, TheLastStepWinsAtOnce) {
  Start();
  DoSteps(5);
  Press(5);
  // Checked without a step in between: unlike the loss, the win does not wait for the lock.
  EXPECT_TRUE(Won());
  EXPECT_FALSE(Shown("Receipt"));
  // Past the time at which the lock would have ended, which must not free the buttons of a
  // finished game.
  mHarness.StepSeconds(2.05);
  for (int lIndex = 0; lIndex < 6; ++lIndex) EXPECT_FALSE(Tappable(lIndex));
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

// The restart comes 1 second into a lock, so that lock would have ended 1 second into the new
// round. The check at 1.5 seconds lies after that moment but before the new lock ends at 2, so
// only a leftover of the old round could free the button.
TEST_F(CashMachine, AResetDuringTheLockCancelsWhatIsPending) {
  Start();
  DoSteps(1);
  Press(1);
  Press(4);  // locked: no effect
  mHarness.StepSeconds(1.0);
  mHost->RestartGame();
  EXPECT_EQ(Screens(), "Receipt");
  for (int lIndex = 0; lIndex < 6; ++lIndex) EXPECT_TRUE(Tappable(lIndex));
  EXPECT_EQ(Tint(1), Step(1).mColorNormal);
  Press(0);
  mHarness.StepSeconds(1.5);
  EXPECT_EQ(Screens(), "Pin Receipt Hints");
  EXPECT_FALSE(Tappable(1)) << "the lock of the previous round does not end this one";
  EXPECT_EQ(mGame->mCurrentIndex, 1);
}

// Covers two states, before the start and during a pause. A press in either must not play a sound,
// lock a button or move the index, and the same press counts once the game goes on.
TEST_F(CashMachine, PressesOfAMachineThatDoesNotRunChangeNothing) {
  Press(0);  // before the start
  mHarness.Step();
  EXPECT_TRUE(Tappable(0));
  Start();
  mHost->PauseGame();
  Press(0);
  mHarness.Step();
  EXPECT_TRUE(Effects().empty());
  EXPECT_EQ(mGame->mCurrentIndex, 0);
  EXPECT_TRUE(Tappable(0));
  mHost->UnpauseGame();
  Press(0);
  EXPECT_EQ(mGame->mCurrentIndex, 1);
}

TEST_F(CashMachine, TheLockEndingAfterATimeOutChangesNothing) {
  // Set before Start(), so that the round begins with the limit.
  mGame->mHasTimelimit = true;
  mGame->mTimeLimit = 5.0f;
  Start();
  DoSteps(1);
  // One step took 2.05 seconds, so this wait brings the clock to 4 seconds. The press then starts
  // a lock until 6, the time runs out at 5, and the last wait reaches 6.05, when the lock would
  // have ended.
  mHarness.StepSeconds(5.0 - 2.05 - 1.0);
  Press(1);
  mHarness.StepSeconds(1.05);
  ASSERT_TRUE(Lost());
  mHarness.StepSeconds(1.0);
  // The press at 4 seconds was right, so the menu had already come up before the time ran out.
  EXPECT_EQ(Screens(), "Menu Receipt") << "the machine stays as the end left it";
  EXPECT_FALSE(Tappable(2));
}

// Steps are by position: with three buttons the third is step 2 (the menu goes), and the last wins.
class ThreeStepMachine : public CashMachine {
protected:
  // Still uses the buttons of the full scene; only the list of answers is shorter.
  void SetUp() override { Load(R"(["Card", "Keypad", "TakeMoney"])"); }
};

TEST_F(ThreeStepMachine, IsWonAfterItsLastButton) {
  Start();
  DoSteps(2);
  // Index 4 is TakeMoney in kSteps, but it is the third answer of this machine.
  Press(4);
  EXPECT_TRUE(Won());
  EXPECT_EQ(Screens(), "");
  // The money clip goes with the fifth position, not with the TakeMoney button, so it stays silent
  // here along with its sound.
  EXPECT_FALSE(Clips().IsPlaying("Game02_money"));
  EXPECT_EQ(Effects(), (Sounds{"win.wav"}));
}

}  // namespace
