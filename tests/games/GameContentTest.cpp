// The content of E05's runner and of E09's and E13's walkthroughs in the real main scene: what the
// templates carry, a maximum that good play reaches in about a minute, fields a finger can hit that
// lead on to the next step, codes on the phone that match what is typed, and numbers that no real
// card or account can have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "catalogue/Library.h"
#include "games/Game04.h"
#include "games/Game04_Object.h"
#include "games/framework/Game.h"
#include "games/framework/GameFakeType.h"
#include "platform/contacts/BoxTrigger.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"
#include "support/Harness.h"

namespace {

// A path below the games is appended as it stands, so the closing slash belongs here; the test
// that needs the games object itself spells its path without one.
constexpr const char* kGames = "/Canvas/Game/Screen/Games/";

// Loads the real main scene anew for each test. The tests only read what the scene holds once
// loaded: none of them starts a game or steps a frame, so hidden screens and untyped fields are
// examined like shown ones.
class GameContent : public ::testing::Test {
protected:
  void SetUp() override {
    // Set before the load, so that the scene comes up with this test's own temporary folder
    // already in place.
    mHarness.SetDevice(mData.Path());
    std::string lErrors;
    // A fatal failure in SetUp keeps the test body from running, so no test looks for objects in a
    // scene that did not load.
    ASSERT_TRUE(mHarness.LoadSceneFile("main", &lErrors)) << lErrors;
  }
  // Every text under aRoot, shown or not.
  std::vector<std::string> Texts(const std::string& aRoot) {
    std::vector<std::string> lTexts;
    // Walks depth first, beginning with aRoot itself, whose own text counts too. Children are
    // pushed in order and taken from the back, so the last child's texts come first: search the
    // result as a whole, or take its front only where the subtree holds a single text.
    std::vector<platform::SceneObject*> lStack{mHarness.Find(kGames + aRoot)};
    while (!lStack.empty()) {
      platform::SceneObject* lObject = lStack.back();
      lStack.pop_back();
      for (std::size_t lIndex = 0; lIndex < lObject->ChildCount(); ++lIndex) lStack.push_back(lObject->GetChild(lIndex));
      if (auto* lText = lObject->GetComponent<platform::Text>()) lTexts.push_back(lText->GetText());
    }
    return lTexts;
  }
  // The same walk as in Texts, for typing fields. The pointers belong to the scene's objects and
  // hold only while mHarness keeps that scene.
  std::vector<app::GameFakeType*> Fields(const std::string& aRoot) {
    std::vector<app::GameFakeType*> lFields;
    std::vector<platform::SceneObject*> lStack{mHarness.Find(kGames + aRoot)};
    while (!lStack.empty()) {
      platform::SceneObject* lObject = lStack.back();
      lStack.pop_back();
      for (std::size_t lIndex = 0; lIndex < lObject->ChildCount(); ++lIndex) lStack.push_back(lObject->GetChild(lIndex));
      if (auto* lField = lObject->GetComponent<app::GameFakeType>()) lFields.push_back(lField);
    }
    return lFields;
  }
  // The string as the scene sets it, read without any typing. aField must name an object that has
  // the component, since neither lookup is checked.
  std::string Typed(const std::string& aField) { return mHarness.Find(kGames + aField)->GetComponent<app::GameFakeType>()->mString; }

  // Declared before mHarness, so it is destroyed after it: the folder outlives the harness that
  // was given its path.
  test::TempDir mData;
  test::Harness mHarness;
};

TEST_F(GameContent, TheRunnersTemplatesCarryTheirValuesPicturesTriggersAndSounds) {
  auto* lRunner = mHarness.Find(std::string(kGames) + "E05Runner")->GetComponent<app::Game04>();
  ASSERT_NE(lRunner, nullptr);
  for (const bool lIncome : {true, false}) {
    const auto& lTemplates = lIncome ? lRunner->mIncomeTemplates : lRunner->mExpenseTemplates;
    EXPECT_GE(lTemplates.size(), 3u);
    for (const auto& lTemplate : lTemplates) {
      ASSERT_TRUE(lTemplate);
      SCOPED_TRACE(lTemplate->GetName());
      const auto* lItem = lTemplate->GetComponent<app::Game04_Object>();
      ASSERT_NE(lItem, nullptr);
      // The sign must match the list the template is in. A value of 0 would pass here as an
      // expense, because 0 > 0 is false just like lIncome; the next check rules it out.
      EXPECT_EQ(lItem->Value() > 0, lIncome);
      EXPECT_NE(lItem->Value(), 0);
      EXPECT_TRUE(lItem->mSelfDestruct);
      EXPECT_TRUE(lItem->mClipTouched);
      EXPECT_NE(lTemplate->GetComponent<platform::BoxTrigger>(), nullptr);
      const auto* lPicture = lTemplate->Find("Picture")->GetComponent<platform::Image>();
      ASSERT_TRUE(lPicture && lPicture->GetSprite());
      EXPECT_FALSE(lPicture->GetSprite()->Emoji().empty());
    }
  }
  const platform::SceneObject& lFigure = lRunner->mPlayer->GetObject();
  EXPECT_TRUE(lFigure.CompareTag("Player"));
  EXPECT_NE(lFigure.GetComponent<platform::BoxTrigger>(), nullptr);
  // A set drops duplicates, so three entries mean three different pictures; if the figure looked
  // the same going up and down, the size would be 2.
  const std::set<std::string> lSprites{lRunner->mSpritePlayerNormal->Emoji(), lRunner->mSpritePlayerUp->Emoji(),
                                       lRunner->mSpritePlayerDown->Emoji()};
  EXPECT_EQ(lSprites.size(), 3u);
  EXPECT_TRUE(lRunner->mHasTimelimit);
}

// About 35 % of the spawns are income, one every (min + max) / 2 seconds: what a minute of catching
// every income brings. Good play, not perfect play, reaches the maximum in about that minute.
TEST_F(GameContent, GoodPlayReachesTheRunnersMaximumInAboutAMinute) {
  auto* lRunner = mHarness.Find(std::string(kGames) + "E05Runner")->GetComponent<app::Game04>();
  double lIncomeSum = 0.0;
  // Each template counts once, so the mean supposes that the runner picks them equally often.
  // Change this sum if some are ever made to come more often.
  for (const auto& lTemplate : lRunner->mIncomeTemplates) lIncomeSum += lTemplate->GetComponent<app::Game04_Object>()->Value();
  const double lMean = lIncomeSum / static_cast<double>(lRunner->mIncomeTemplates.size());
  // With spawn times of 1 and 3 seconds, for example, one comes every 2 seconds: 30 a minute, 10.5
  // of them income. At a mean value of 10 that makes 105, and the maximum would have to lie
  // between 52.5 and 105.
  const double lPerMinute = 60.0 / ((lRunner->mMinSpawnTime + lRunner->mMaxSpawnTime) / 2.0) * 0.35 * lMean;
  EXPECT_LE(lRunner->mMaxScore, lPerMinute);
  EXPECT_GE(lRunner->mMaxScore, 0.5 * lPerMinute);
  EXPECT_GE(lRunner->mTimeLimit, 90.0f) << "time for a minute of play and a few misses";
}

TEST_F(GameContent, EveryTypingFieldIsLargeTypesSomethingAndLeadsOn) {
  for (const char* lGame : {"E09Banking", "E13CardPurchase"}) {
    const auto lFields = Fields(lGame);
    // Also keeps the loop below from passing on an empty list.
    EXPECT_GE(lFields.size(), 4u) << lGame;
    for (const app::GameFakeType* lField : lFields) {
      SCOPED_TRACE(lField->GetObject().Path());
      EXPECT_FALSE(lField->mString.empty());
      EXPECT_TRUE(lField->mSoundType);
      EXPECT_FALSE(lField->OnFinished.mListeners.empty()) << "the next field or the button waits on it";
      // Corners 0 and 1 are the ends of the left side and corner 2 lies opposite corner 0, so the
      // differences below are the height and the width.
      const auto lCorners = lField->GetObject().Find("Box")->GetComponent<platform::RectTransform>()->WorldCorners();
      EXPECT_GE(lCorners[1].y - lCorners[0].y, 96.0f);
      EXPECT_GE(lCorners[2].x - lCorners[0].x, 96.0f);
    }
  }
}

// True if a single text holds all of aPart; a part spread over two labels is not found. An empty
// aPart is in every text, which makes the check above that no field's string is empty matter for
// the code comparisons below.
bool Contains(const std::vector<std::string>& aTexts, const std::string& aPart) {
  return std::any_of(aTexts.begin(), aTexts.end(), [&](const std::string& aText) { return aText.find(aPart) != std::string::npos; });
}

TEST_F(GameContent, TheBankingScreensTeachTheSafeHabitAndThePhoneShowsTheCodesThatAreTyped) {
  const std::vector<std::string> lTexts = Texts("E09Banking");
  EXPECT_TRUE(Contains(lTexts, "https://")) << "the address is shown";
  EXPECT_TRUE(Contains(lTexts, "check the address"));
  EXPECT_TRUE(Contains(lTexts, "Mum's own phone"));
  EXPECT_TRUE(Contains(lTexts, "Never tell"));
  // The expected code is taken from the field, not written here, so a new code has to be changed
  // in the scene's field and on its phone together, but not in this test.
  EXPECT_TRUE(Contains(Texts("E09Banking/Phone/Phone1"), Typed("E09Banking/Browser/LoginSms/Code")));
  EXPECT_TRUE(Contains(Texts("E09Banking/Phone/Phone2"), Typed("E09Banking/Browser/TransferSms/Code")));
  // The search goes byte by byte. The three bytes are one dot in UTF-8, so a row of dots has no
  // other byte, while a plain letter or digit would be found.
  EXPECT_EQ(Typed("E09Banking/Browser/Login/Password").find_first_not_of("\xE2\x97\x8F"), std::string::npos) << "dots, not letters";
}

// Our money is drawn as our own: no game shows a real currency's banknote or money bag as the
// money it plays with (the currencies game names the world's currencies, and may). The cash
// machine's notes carry the amount it pays out.
TEST_F(GameContent, TheGamesDrawOurOwnNotesAndTheCashMachinesShowWhatItPays) {
  const std::string lRealMoney[] = {"💵", "💶", "💷", "💴", "💰"};
  const auto lShowsRealMoney = [&](const std::string& aText) {
    return std::any_of(std::begin(lRealMoney), std::end(lRealMoney), [&](const std::string& aSign) { return aText.find(aSign) != std::string::npos; });
  };
  std::vector<const platform::SceneObject*> lStack;
  const platform::SceneObject* lGames = mHarness.Find("/Canvas/Game/Screen/Games");
  // The games are pushed one by one instead of their parent, so that the currencies game can be
  // left out with everything below it.
  for (std::size_t lIndex = 0; lIndex < lGames->ChildCount(); ++lIndex) {
    if (lGames->GetChild(lIndex)->GetName() != "E14Currencies") lStack.push_back(lGames->GetChild(lIndex));
  }
  auto* lRunner = mHarness.Find(std::string(kGames) + "E05Runner")->GetComponent<app::Game04>();
  ASSERT_NE(lRunner, nullptr);
  // The templates are added by reference, so they are examined wherever they hang in the scene;
  // one that also lies below a game is merely checked twice.
  for (const auto* lTemplates : {&lRunner->mIncomeTemplates, &lRunner->mExpenseTemplates}) {
    for (const auto& lTemplate : *lTemplates) lStack.push_back(lTemplate.Get());
  }
  ASSERT_GE(lStack.size(), 16u);
  while (!lStack.empty()) {
    const platform::SceneObject* lObject = lStack.back();
    lStack.pop_back();
    for (std::size_t lIndex = 0; lIndex < lObject->ChildCount(); ++lIndex) lStack.push_back(lObject->GetChild(lIndex));
    const auto* lImage = lObject->GetComponent<platform::Image>();
    if (lImage != nullptr && lImage->GetSprite()) {
      EXPECT_FALSE(lShowsRealMoney(lImage->GetSprite()->Emoji())) << lObject->Path();
    }
    if (const auto* lText = lObject->GetComponent<platform::Text>()) {
      EXPECT_FALSE(lShowsRealMoney(lText->GetText())) << lObject->Path();
    }
  }
  const std::string lMachine = "E03CashMachine/";
  // The word on the menu's button is the reference for every note below. It has to be the only
  // text there, as front() takes whichever the walk meets first.
  const std::string lPaid = Texts(lMachine + "Machine/Screen/Menu/Fifty/Word").front();
  for (const char* lNote : {"Money", "Machine/Screen/Menu/Fifty/Note", "Machine/Screen/Amount/Note", "Machine/Screen/Money/Note",
                            "Machine/TakeMoney/Note"}) {
    // Compares whole lists: each note has exactly one text, equal to the button's. A search for a
    // part would accept 150 where 50 is paid.
    EXPECT_EQ(Texts(lMachine + lNote + "/Value"), std::vector<std::string>{lPaid}) << lNote;
  }
}

// A card number fails the check digit every real card number passes; an account number's check
// digits "00" are never given to a real account.
TEST_F(GameContent, CardAndAccountNumbersArePlainlyMadeUp) {
  std::string lDigits;
  // Only digits are kept, so spaces between groups do not matter. The cast is needed because
  // isdigit is undefined for negative char values.
  for (char lChar : Typed("E13CardPurchase/Browser/CardDetails/Number")) {
    if (std::isdigit(static_cast<unsigned char>(lChar))) lDigits.push_back(lChar);
  }
  ASSERT_EQ(lDigits.size(), 16u);
  int lSum = 0;
  for (std::size_t lIndex = 0; lIndex < lDigits.size(); ++lIndex) {
    int lDigit = lDigits[lDigits.size() - 1 - lIndex] - '0';
    // The Luhn sum: counted from the right, every second digit is doubled, less 9 if that exceeds
    // 9, so 4 gives 8 and 7 gives 5. The digits 42 would give 2 + 8 = 10, a multiple of ten, which
    // passes as valid; this card's sum must not.
    if (lIndex % 2 == 1) lDigit = lDigit * 2 > 9 ? lDigit * 2 - 9 : lDigit * 2;
    lSum += lDigit;
  }
  EXPECT_NE(lSum % 10, 0) << lDigits;
  const std::string lAccount = Typed("E09Banking/Browser/Transfer/Account");
  // The check digits are the third and fourth characters, after the two-letter country code of an
  // IBAN, so the field must not put a space before them.
  EXPECT_EQ(lAccount.substr(2, 2), "00") << lAccount;
  EXPECT_TRUE(Contains(Texts("E13CardPurchase/Card"), Typed("E13CardPurchase/Browser/CardDetails/Code")))
      << "the security code is on the card's back";
}

}  // namespace
