// Game09 and Game13, the online banking and card purchase walkthroughs: each step's screen, first
// field, locked button and clip; the resets; steps that come while the game is not running or is
// paused.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "games/Game09.h"
#include "games/Game13.h"
#include "games/framework/Game.h"
#include "games/framework/GameFakeType.h"
#include "platform/animation/Animation.h"
#include "platform/core/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"
#include "support/Harness.h"

namespace {

// Drives the two hosted games one step at a time and checks what each step leaves on screen. SetUp
// loads a scene holding both games and keeps pointers into it, which mHarness must outlive. Enter
// loads a game into the host, shows it and by default starts it, and has to come before the steps
// under test. The table tests then put fields and buttons into a known state, run one StepCase and
// compare, while the plain tests type fields with TypeIn and follow a whole reset. HeldSteps turns
// this round and expects calls on a held game to have no effect.
class Walkthrough : public ::testing::Test {
public:  // the step tables reach the games through the fixture
  // A failed ASSERT in SetUp makes googletest skip the test body, so no body runs without a loaded
  // scene.
  void SetUp() override {
    std::string lScene;
    ASSERT_TRUE(platform::Files::ReadAllText(std::string(MT_SOURCE_DIR) + "/tests/games/walkthroughs.json", lScene));
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(lScene, &lErrors)) << lErrors;
    mHost = mHarness.Find("/Canvas/Game")->GetComponent<app::Game>();
    mBanking = Find("Banking")->GetComponent<app::Game09>();
    mShop = Find("Shop")->GetComponent<app::Game13>();
    mHarness.Step();
  }
  // Takes a path below Games, such as "Shop/Details/Pay". The host's own panels, Completed and
  // Over, lie outside Games and are looked up through mHarness.Find with their full path.
  platform::SceneObject* Find(const std::string& aPath) { return mHarness.Find("/Canvas/Game/Screen/Games/" + aPath); }
  bool Shown(const std::string& aPath) { return Find(aPath)->IsActiveSelf(); }
  app::GameFakeType& Field(const std::string& aPath) { return *Find(aPath)->GetComponent<app::GameFakeType>(); }
  platform::Button& ButtonAt(const std::string& aPath) { return *Find(aPath)->GetComponent<platform::Button>(); }
  bool Playing(const std::string& aGame, const std::string& aClip) { return Find(aGame)->GetComponent<platform::Animation>()->IsPlaying(aClip); }
  // With aStart false the game is loaded and shown but not started, which is the state the
  // BeforeTheStart case needs.
  void Enter(const std::string& aGame, bool aStart = true) {
    mHost->Load("Step by step", Find(aGame));
    app::Main::Instance->ShowGame();
    if (aStart) mHost->StartGame();
  }
  // Opens every screen, field and button so that a step's entry actions show.
  void OpenEverything(const std::string& aGame, const std::vector<std::string>& aFields, const std::vector<std::string>& aButtons,
                      const std::vector<std::string>& aObjects) {
    for (const auto& lField : aFields) Field(aGame + "/" + lField).mIsActive = true;
    for (const auto& lButton : aButtons) ButtonAt(aGame + "/" + lButton).SetInteractable(true);
    for (const auto& lObject : aObjects) Find(aGame + "/" + lObject)->SetActive(true);
  }
  // Types a field to its end, as a tap and the frames after it do, its screen shown.
  void TypeIn(const std::string& aPath) {
    app::GameFakeType& lField = Field(aPath);
    // The parent is the field's screen: for "Login/Username" it is Login. Nothing hides it again
    // here, so typing fields of several screens in a row leaves those screens active together.
    lField.GetObject().GetParent()->SetActive(true);
    // Set by hand so that a field can be typed without the step or the earlier field that would
    // enable it.
    lField.mIsActive = true;
    lField.OnPointerDown();
    mHarness.StepSeconds(0.2);
    // A failed ASSERT leaves only this helper and the calling test runs on, so the path in the
    // message tells which field did not finish.
    ASSERT_TRUE(lField.mIsFinished) << aPath;
  }

  test::Harness mHarness;
  app::Game* mHost = nullptr;
  app::Game09* mBanking = nullptr;
  app::Game13* mShop = nullptr;
};

// A step and what its entry leaves: the one screen shown, the fields enabled and disabled, the
// buttons locked and unlocked, the clip that plays, objects shown and hidden beyond the screens.
struct StepCase {
  // Becomes the last part of the test's name through the lambda that closes each table, so it must
  // be unique within its table and hold only letters, digits and underscores.
  const char* mName;
  // Receives the fixture itself and so can reach the host, either game and the harness.
  std::function<void(Walkthrough&)> mStep;
  // Must match one entry of the screen list exactly, as the tests compare it with each name in
  // turn.
  std::string mScreen;
  // Paths below the game, without the "Banking/" or "Shop/" that the tests put in front.
  std::vector<std::string> mEnabled, mDisabled, mLocked, mUnlocked;
  // Empty means that the case makes no claim about clips, not that no clip plays.
  std::string mClip;
  // Read by BankingSteps alone; an entry in a shop case would not be checked.
  std::vector<std::string> mShown, mHidden;
};

// googletest finds this overload by the argument's type and prints the case by name instead of
// dumping its bytes.
void PrintTo(const StepCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

// A new banking screen belongs in this list too, or a step that wrongly leaves it open would go
// unnoticed.
const std::vector<std::string> kBankingScreens{"Login", "LoginSms", "Menu", "Transfer", "TransferSms", "Success"};
const std::vector<std::string> kBankingFields{"Login/Username", "Login/Password", "LoginSms/Code", "Transfer/Amount",
                                              "Transfer/Name", "Transfer/Account", "Transfer/Comment", "TransferSms/Code"};
const std::vector<std::string> kBankingButtons{"Login/Go", "LoginSms/Go", "Transfer/Go", "TransferSms/Go"};

// Mixing the parameter interface into the fixture lets both step suites share Walkthrough and
// StepCase while each keeps its own table.
class BankingSteps : public Walkthrough, public ::testing::WithParamInterface<StepCase> {};

TEST_P(BankingSteps, EachStepShowsItsScreenEnablesItsFirstFieldLocksItsButtonAndPlaysItsClip) {
  const StepCase& lCase = GetParam();
  Enter("Banking");
  // Starting with the buttons unlocked and the popup and both phones shown means that a button
  // found locked, or an object found hidden, was changed by the step. An unlocked button in a case
  // says that the step left it alone: LoginSms locks its own button but not Login/Go.
  OpenEverything("Banking", {"Transfer/Name", "Transfer/Account", "Transfer/Comment"}, kBankingButtons, {"Menu/Popup", "Phone1", "Phone2"});
  // With the fields off before the step, one found active afterwards was enabled by the step, as
  // Transfer/Amount is by ShowTransfer.
  for (auto& lField : kBankingFields) Field("Banking/" + lField).mIsActive = false;
  lCase.mStep(*this);
  // Comparing over the whole list also catches a step that opens its own screen but leaves the
  // previous one up, and the message names the wrong screen.
  for (const auto& lScreen : kBankingScreens) EXPECT_EQ(Shown("Banking/" + lScreen), lScreen == lCase.mScreen) << lScreen;
  for (const auto& lField : lCase.mEnabled) EXPECT_TRUE(Field("Banking/" + lField).mIsActive) << lField;
  for (const auto& lField : lCase.mDisabled) EXPECT_FALSE(Field("Banking/" + lField).mIsActive) << lField;
  for (const auto& lButton : lCase.mLocked) EXPECT_FALSE(ButtonAt("Banking/" + lButton).Interactable()) << lButton;
  for (const auto& lButton : lCase.mUnlocked) EXPECT_TRUE(ButtonAt("Banking/" + lButton).Interactable()) << lButton;
  if (!lCase.mClip.empty()) {
    EXPECT_TRUE(Playing("Banking", lCase.mClip)) << lCase.mClip;
  }
  // Both SMS steps play the same clip, so the phone objects tell them apart: TransferSms must keep
  // Phone2 and hide Phone1, although both were shown beforehand.
  for (const auto& lObject : lCase.mShown) EXPECT_TRUE(Shown("Banking/" + lObject)) << lObject;
  for (const auto& lObject : lCase.mHidden) EXPECT_FALSE(Shown("Banking/" + lObject)) << lObject;
}

// Each case goes from the freshly started game straight to its step, so ShowSuccess, for one, must
// work without the steps before it. Login has no step call of its own here and is reached by
// restarting the game.
INSTANTIATE_TEST_SUITE_P(
    Table, BankingSteps,
    ::testing::Values(
        StepCase{"Login", [](Walkthrough& aTest) { aTest.mHost->RestartGame(); }, "Login", {"Login/Username"}, {"Login/Password"},
                 {"Login/Go"}, {}, "", {}, {}},
        StepCase{"LoginSms", [](Walkthrough& aTest) { aTest.mBanking->ShowLoginSms(); }, "LoginSms", {"LoginSms/Code"}, {}, {"LoginSms/Go"},
                 {"Login/Go"}, "game09_show_phone", {"Phone1"}, {}},
        StepCase{"Menu", [](Walkthrough& aTest) { aTest.mBanking->ShowMenu(); }, "Menu", {}, {}, {}, {}, "game09_hide_phone", {},
                 {"Menu/Popup"}},
        StepCase{"Transfer", [](Walkthrough& aTest) { aTest.mBanking->ShowTransfer(); }, "Transfer", {"Transfer/Amount"},
                 {"Transfer/Name", "Transfer/Account", "Transfer/Comment"}, {"Transfer/Go"}, {}, "", {}, {}},
        StepCase{"TransferSms", [](Walkthrough& aTest) { aTest.mBanking->ShowTransferSms(); }, "TransferSms", {"TransferSms/Code"}, {},
                 {"TransferSms/Go"}, {}, "game09_show_phone", {"Phone2"}, {"Phone1"}},
        StepCase{"Success", [](Walkthrough& aTest) { aTest.mBanking->ShowSuccess(); }, "Success", {}, {}, {}, {"TransferSms/Go"},
                 "game09_hide_phone", {}, {}}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

// Serves twice: the test switches these fields off before the step, and the ShoppingCart case
// lists them as disabled.
const std::vector<std::string> kShopFields{"Details/Number", "Details/Name", "Details/Expiry", "Details/Code"};

class ShopSteps : public Walkthrough, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ShopSteps, EachStepShowsItsScreenEnablesItsFieldSetsTheFlipButtonAndPlaysItsClip) {
  const StepCase& lCase = GetParam();
  Enter("Shop");
  // Details/Flip is left as the game set it, so the FlipCard case can show that the step itself
  // unlocks it.
  OpenEverything("Shop", {}, {"Details/Pay"}, {});
  for (auto& lField : kShopFields) Field("Shop/" + lField).mIsActive = false;
  lCase.mStep(*this);
  // The names are wrapped in std::string because "Shop/" + lScreen would otherwise add two
  // character pointers, which does not compile.
  for (const auto& lScreen : {std::string("Cart"), std::string("Details"), std::string("Success")}) {
    EXPECT_EQ(Shown("Shop/" + lScreen), lScreen == lCase.mScreen) << lScreen;
  }
  for (const auto& lField : lCase.mEnabled) EXPECT_TRUE(Field("Shop/" + lField).mIsActive) << lField;
  for (const auto& lField : lCase.mDisabled) EXPECT_FALSE(Field("Shop/" + lField).mIsActive) << lField;
  for (const auto& lButton : lCase.mLocked) EXPECT_FALSE(ButtonAt("Shop/" + lButton).Interactable()) << lButton;
  for (const auto& lButton : lCase.mUnlocked) EXPECT_TRUE(ButtonAt("Shop/" + lButton).Interactable()) << lButton;
  if (!lCase.mClip.empty()) {
    EXPECT_TRUE(Playing("Shop", lCase.mClip)) << lCase.mClip;
  }
}

// ShoppingCart has an empty step because starting the game in Enter already brings up the cart.
INSTANTIATE_TEST_SUITE_P(
    Table, ShopSteps,
    ::testing::Values(
        StepCase{"ShoppingCart", [](Walkthrough&) {}, "Cart", {}, kShopFields, {"Details/Flip"}, {"Details/Pay"}, "game13_idle", {}, {}},
        StepCase{"CardDetails", [](Walkthrough& aTest) { aTest.mShop->SetStateCardDetails(); }, "Details", {"Details/Number"},
                 {"Details/Code"}, {"Details/Flip"}, {}, "game13_card_show", {}, {}},
        StepCase{"FlipCard", [](Walkthrough& aTest) { aTest.mShop->SetStateFlipCard(); }, "Details", {}, {"Details/Code"}, {},
                 {"Details/Flip"}, "", {}, {}},
        StepCase{"EnterCvc",
                 [](Walkthrough& aTest) {
                   // Flipping first unlocks Details/Flip, so the locked button expected at the end
                   // must come from SetStateEnterCvc.
                   aTest.mShop->SetStateFlipCard();
                   aTest.mShop->SetStateEnterCvc();
                 },
                 "Details", {"Details/Code"}, {}, {"Details/Flip"}, {}, "game13_card_flip", {}, {}},
        StepCase{"Success", [](Walkthrough& aTest) { aTest.mShop->SetStateSuccess(); }, "Success", {}, {}, {}, {}, "game13_card_hide", {}, {}}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

// Fills the game with typed text, restarts it from a late step, and then plays part of a second
// run to prove that the fields can be typed again.
TEST_F(Walkthrough, ABankingResetShowsTheLoginUnderTheDescriptionAndClearsEveryField) {
  Enter("Banking");
  for (const auto& lField : kBankingFields) TypeIn("Banking/" + lField);
  // Entering this step puts a phone on screen, which gives the restart something to hide.
  mBanking->ShowTransferSms();
  mHost->RestartGame();
  EXPECT_TRUE(Shown("Banking/Login"));
  EXPECT_TRUE(Field("Banking/Login/Username").mIsActive);
  EXPECT_FALSE(ButtonAt("Banking/Login/Go").Interactable());
  EXPECT_FALSE(Shown("Banking/Phone1") || Shown("Banking/Phone2") || Shown("Banking/Menu/Popup"));
  EXPECT_TRUE(Playing("Banking", "game09_idle"));
  // The flag and the text are checked apart, since a reset could clear one and forget the other.
  for (const auto& lField : kBankingFields) {
    EXPECT_FALSE(Field("Banking/" + lField).mIsFinished) << lField;
    EXPECT_EQ(Field("Banking/" + lField).mText->GetText(), "") << lField;
  }
  // A second run types the transfer again: its fields were reset too.
  mBanking->ShowTransfer();
  TypeIn("Banking/Transfer/Amount");
  // Name and Account are skipped; TypeIn enables the field itself and does not depend on their
  // order.
  TypeIn("Banking/Transfer/Comment");
  mBanking->ShowTransferSms();
  TypeIn("Banking/TransferSms/Code");
  mBanking->ShowSuccess();
  // The game is running here, so the finish reaches the host's panel; HeldSteps makes the same
  // call on a held game and expects no panel.
  mBanking->GameCompleted();
  EXPECT_TRUE(mHarness.Find("/Canvas/Game/Screen/Completed")->IsActiveSelf());
}

TEST_F(Walkthrough, AShopResetShowsNoScreenAndLocksBothButtons) {
  Enter("Shop");
  // The flip step unlocks Flip and the next line unlocks Pay, so both buttons are open when the
  // reset has to lock them.
  mShop->SetStateFlipCard();
  ButtonAt("Shop/Details/Pay").SetInteractable(true);
  TypeIn("Shop/Details/Number");
  // A reset stops short of starting the game, so no screen may show until StartGame below brings
  // up the cart.
  mHost->ResetGame();
  for (const auto& lScreen : {"Shop/Cart", "Shop/Details", "Shop/Success"}) EXPECT_FALSE(Shown(lScreen)) << lScreen;
  EXPECT_FALSE(ButtonAt("Shop/Details/Flip").Interactable());
  EXPECT_FALSE(ButtonAt("Shop/Details/Pay").Interactable());
  EXPECT_EQ(Field("Shop/Details/Number").mText->GetText(), "");
  mHost->StartGame();
  EXPECT_TRUE(Shown("Shop/Cart"));
}

// A step or a finish asked for while the game is not running, or is paused, changes nothing.
struct HeldCase {
  const char* mName;
  // Must leave both games held, as the test calls steps on each of them.
  std::function<void(Walkthrough&)> mBefore;
};

void PrintTo(const HeldCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class HeldSteps : public Walkthrough, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldSteps, ChangeNothingAndReportNothing) {
  GetParam().mBefore(*this);
  // Read after mBefore because the state to be kept differs from case to case.
  const auto lBanking = mBanking->mState;
  mBanking->ShowMenu();
  mBanking->GameCompleted();
  EXPECT_EQ(mBanking->mState, lBanking);
  EXPECT_FALSE(Shown("Banking/Menu"));
  const auto lShop = mShop->mState;
  // Recorded instead of assumed hidden, so the check is about change and not about how the scene
  // begins.
  const bool lShopSuccess = Shown("Shop/Success");
  mShop->SetStateSuccess();
  mShop->GameCompleted();
  EXPECT_EQ(mShop->mState, lShop);
  EXPECT_EQ(Shown("Shop/Success"), lShopSuccess);
  // This panel belongs to the host and is shared, so one check covers the finish asked of either
  // game.
  EXPECT_FALSE(mHarness.Find("/Canvas/Game/Screen/Completed")->IsActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Table, HeldSteps,
                         ::testing::Values(HeldCase{"BeforeTheStart", [](Walkthrough& aTest) { aTest.Enter("Banking", false); }},
                                           HeldCase{"Paused",
                                                    [](Walkthrough& aTest) {
                                                      aTest.Enter("Banking");
                                                      aTest.mBanking->PauseGame();
                                                      // The host holds only the banking game, so the shop
                                                      // is started and paused directly to bring it into
                                                      // the same state.
                                                      aTest.mShop->StartGame();
                                                      aTest.mShop->PauseGame();
                                                    }},
                                           HeldCase{"AfterTheEnd",
                                                    [](Walkthrough& aTest) {
                                                      aTest.Enter("Banking");
                                                      // Only the banking game has ended here; the shop was
                                                      // not started in this test and is held for that
                                                      // reason.
                                                      aTest.mBanking->GameOver();
                                                      aTest.mHarness.Find("/Canvas/Game/Screen/Over")->SetActive(false);
                                                    }}),
                         [](const auto& aInfo) { return std::string(aInfo.param.mName); });

}  // namespace
