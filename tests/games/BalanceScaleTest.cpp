// Game10, the balance scale: cards one at a time onto the income or the expense plate, the beam's
// angle, markers and answer lines, the loss at a wrong plate and the verdict after the last card.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "HostedGames.h"
#include "games/Game10.h"
#include "games/Game10_Item.h"
#include "platform/ui/Text.h"

namespace {

using platform::Vector2;

// The expected angle is rounded to two decimals, which the test's tolerance of 0.005 allows for.
struct AngleCase {
  int mIncome;
  int mExpense;
  float mDegrees;
};

class ScaleAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(ScaleAngle, TiltsByTheDifferenceFullyFromSeven) {
  // Each card of difference is worth 30 / 7 degrees up to seven: 3 - 0 gives 12.86, while 9 - 1 =
  // 8 would give 34.29 and is held at 30. The sign follows the heavier side, positive for income.
  EXPECT_NEAR(app::Game10::ScaleAngle(GetParam().mIncome - GetParam().mExpense, 30.0f), GetParam().mDegrees, 0.005f);
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleAngle,
                         ::testing::Values(AngleCase{0, 0, 0.0f}, AngleCase{5, 5, 0.0f}, AngleCase{1, 0, 4.29f}, AngleCase{3, 0, 12.86f},
                                           AngleCase{0, 3, -12.86f}, AngleCase{7, 0, 30.0f}, AngleCase{9, 1, 30.0f},
                                           AngleCase{0, 10, -30.0f}));

// Ten cards in a deck below a beam with two plates; odd cards (C1, C3, ...) are income. Three markers
// and three answer lines a side.
std::string Card(int aNumber) {
  // The parity picks both targets at once: the valid plate and the invalid one are always
  // opposite, so C2 has Out as valid and In as invalid.
  const bool lIncome = aNumber % 2 == 1;
  return R"({"name": "C)" + std::to_string(aNumber) + R"(", "components": [{"type": "RectTransform", "mSizeDelta": [100, 100]}, {"type": "Image"},
    {"type": "Game10_Item", "mText": "Caption", "mWrongMark": "Wrong", "mTargetValid": ")" + (lIncome ? "../../Beam/In" : "../../Beam/Out") +
         R"(", "mTargetInvalid": ")" + (lIncome ? "../../Beam/Out" : "../../Beam/In") + R"("}],
    "children": [{"name": "Wrong", "active": false}, {"name": "Caption", "components": [{"type": "Text", "mText": "Card )" + std::to_string(aNumber) + R"("}]}]})";
}
std::string Side(const std::string& aName) {
  std::string lChildren;
  for (int lIndex = 1; lIndex <= 3; ++lIndex) {
    // The Box level is part of the path that Line() reads, so the nesting here and that path have
    // to change together.
    lChildren += std::string(lIndex > 1 ? ", " : "") + R"({"name": ")" + aName + std::to_string(lIndex) +
                 R"(", "children": [{"name": "Box", "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]})";
  }
  return lChildren;
}
std::string BudgetGame() {
  std::string lCards;
  std::string lItems;
  std::string lIncome;
  for (int lNumber = 1; lNumber <= 10; ++lNumber) {
    lCards += std::string(lNumber > 1 ? ", " : "") + Card(lNumber);
    lItems += std::string(lNumber > 1 ? ", " : "") + "\"Deck/C" + std::to_string(lNumber) + "\"";
    // The comma test can use lNumber because the first income card is number 1; C3, C5, C7 and C9
    // each put a comma in front.
    if (lNumber % 2 == 1) lIncome += std::string(lNumber > 1 ? ", " : "") + "\"Deck/C" + std::to_string(lNumber) + "\"";
  }
  // Each side gets five cards but only three markers and three lines, so a full game also runs
  // past the end of both lists. The income plate's centre is at (340, 430) with a level beam: 640
  // - 300 across and 360 + 150 - 80 up.
  return R"({"name": "Budget", "components": [{"type": "RectTransform"}, {"type": "Game10", "mHasTimelimit": true, "mTimeLimit": 60,
      "mItems": [)" + lItems + R"(], "mItemsIncome": [)" + lIncome + R"(], "mScale": "Beam", "mPlateIncome": "Beam/In", "mPlateExpense": "Beam/Out",
      "mScaleMarkersIncome": ["Beam/In/M1", "Beam/In/M2", "Beam/In/M3"], "mScaleMarkersExpense": ["Beam/Out/M1", "Beam/Out/M2", "Beam/Out/M3"],
      "mAnswersIncome": ["Lines/In1", "Lines/In2", "Lines/In3"], "mAnswersExpense": ["Lines/Out1", "Lines/Out2", "Lines/Out3"]}],
    "children": [
      {"name": "Beam", "components": [{"type": "RectTransform", "mAnchoredPosition": [0, 150], "mSizeDelta": [800, 20]}], "children": [
        {"name": "In", "components": [{"type": "RectTransform", "mAnchoredPosition": [-300, -80], "mSizeDelta": [200, 120]}],
         "children": [{"name": "M1"}, {"name": "M2"}, {"name": "M3"}]},
        {"name": "Out", "components": [{"type": "RectTransform", "mAnchoredPosition": [300, -80], "mSizeDelta": [200, 120]}],
         "children": [{"name": "M1"}, {"name": "M2"}, {"name": "M3"}]}]},
      {"name": "Lines", "children": [)" + Side("In") + ", " + Side("Out") + R"(]},
      {"name": "Deck", "components": [{"type": "RectTransform", "mAnchoredPosition": [0, -250]}], "children": [)" + lCards + R"(]}]})";
}

class BalanceScale : public test::HostedGames {
protected:
  // Loads without starting, so a test can still change the card lists or targets before it enters
  // the game.
  void SetUp() override {
    ASSERT_TRUE(LoadGames(BudgetGame(), {"Budget"}));
    mGame = GameOf<app::Game10>("Budget");
    mGame->mClipGoodAnswer = mGood;
    mGame->mClipBadAnswer = mBad;
    for (int lNumber = 1; lNumber <= 10; ++lNumber) mCards.push_back(Object("Games/Budget/Deck/C" + std::to_string(lNumber)));
  }
  // Drags the current card onto its own plate (aRight) or the other one.
  void Drop(bool aRight) {
    // mCurrentItemIndex counts from 0 and the card names from 1, so index 0 is mCards[0] and "C1".
    // The index must point at an existing card, so this cannot be called once the deck is used up.
    const auto* lItem = mCards[static_cast<std::size_t>(mGame->mCurrentItemIndex)]->GetComponent<app::Game10_Item>();
    // Read afresh for each drop, because the plates hang on the beam and move when it tilts.
    const platform::Vector3 lTo = (aRight ? lItem->mTargetValid : lItem->mTargetInvalid)->Position();
    test::Drag(mHarness, Centre("Games/Budget/Deck/C" + std::to_string(mGame->mCurrentItemIndex + 1)), Vector2(lTo.x, lTo.y));
  }
  bool CardShown(int aNumber) { return mCards[static_cast<std::size_t>(aNumber - 1)]->IsActiveSelf(); }
  // Brings an angle above 180 back to its negative form, so that a tilt to the expense side
  // compares directly: 347.14 becomes -12.86.
  float BeamAngle() {
    const float lZ = platform::RectTransform::Of(*Object("Games/Budget/Beam")).LocalEulerAngles().z;
    return lZ > 180.0f ? lZ - 360.0f : lZ;
  }
  float PlateAngle(const std::string& aPlate) {
    // The angle in the world and not the local one: a plate stays level by turning against its
    // beam, so its local angle is not zero on a tilted beam.
    const float lZ = platform::RectTransform::Of(*Object("Games/Budget/Beam/" + aPlate)).EulerAngles().z;
    return lZ > 180.0f ? lZ - 360.0f : lZ;
  }
  std::string Line(const std::string& aName) { return Object("Games/Budget/Lines/" + aName + "/Box/Text")->GetComponent<platform::Text>()->GetText(); }

  app::Game10* mGame = nullptr;
  std::vector<platform::SceneObject*> mCards;
};

TEST_F(BalanceScale, TheResetShowsOnlyTheFirstCardALevelBeamAndNoMarksOrLines) {
  // Entered but not started, so what is checked is the state left by the reset alone.
  Enter("Budget");
  EXPECT_TRUE(CardShown(1));
  for (int lNumber = 2; lNumber <= 10; ++lNumber) EXPECT_FALSE(CardShown(lNumber)) << lNumber;
  EXPECT_FALSE(Shown("Games/Budget/Beam/In/M1"));
  EXPECT_FALSE(Shown("Games/Budget/Lines/Out1"));
  EXPECT_FLOAT_EQ(BeamAngle(), 0.0f);
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << "the reset at creation runs before Main is there: " << mHarness.LogText();
}

TEST_F(BalanceScale, ARightCardLightsAMarkerWritesItsLineAndTiltsTheBeamWithThePlatesLevel) {
  EnterAndStart("Budget");
  Drop(true);  // C1, income
  EXPECT_EQ(mGame->mScaleWeightIncome, 1);
  EXPECT_TRUE(Shown("Games/Budget/Beam/In/M1"));
  EXPECT_FALSE(Shown("Games/Budget/Beam/In/M2"));
  EXPECT_TRUE(Shown("Games/Budget/Lines/In1"));
  EXPECT_EQ(Line("In1"), "Card 1");
  // One card of difference out of the seven that give the full 30 degrees, about 4.29.
  EXPECT_NEAR(BeamAngle(), 30.0f / 7.0f, 0.001f);
  // Both plates are checked, the empty one too, since the whole beam carries them along.
  EXPECT_NEAR(PlateAngle("In"), 0.0f, 0.001f);
  EXPECT_NEAR(PlateAngle("Out"), 0.0f, 0.001f);
  EXPECT_FALSE(CardShown(1));
  EXPECT_TRUE(CardShown(2));
  EXPECT_EQ(Effects(), (std::vector<std::shared_ptr<platform::AudioClip>>{mGood}));
}

// One card on the wrong plate and the scale can no longer balance: the game is lost there and then,
// with the card left on the plate marked wrong and the panel saying which card goes where.
struct WrongCase {
  const char* mName;
  int mRightFirst;  // cards dropped right before the wrong one
  // The complete text expected in mGameOverReason, with the card's caption in it.
  const char* mSaid;
};

void PrintTo(const WrongCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one BalanceScale already has.
class WrongPlate : public BalanceScale, public ::testing::WithParamInterface<WrongCase> {};

TEST_P(WrongPlate, EndsTheGameWithTheCardMarkedOnThePlateAndSaysWhy) {
  EnterAndStart("Budget");
  // With 3, cards C1 to C3 go right and C4 is the wrong one; with 0 the very first card is.
  for (int lCard = 0; lCard < GetParam().mRightFirst; ++lCard) Drop(true);
  // Clears the sounds of the right cards, so that the list below holds just the wrong drop and the
  // loss.
  mAudio->ClearPlays();
  const int lWrong = GetParam().mRightFirst + 1;
  Drop(false);
  EXPECT_TRUE(Shown("Games/Budget/Deck/C" + std::to_string(lWrong) + "/Wrong"));
  EXPECT_FALSE(CardShown(lWrong + 1)) << "no next card";
  EXPECT_FALSE(Shown("Over")) << "the card is seen on its plate first";
  // The loss comes with a delay, somewhere within these 1.6 seconds; the check just before shows
  // that it does not come at once.
  mHarness.StepSeconds(1.6);
  EXPECT_TRUE(Shown("Over"));
  EXPECT_FALSE(mGame->mIsActive);
  // The limit is 60 seconds and little more than the 1.6 have passed, so over 50 must be left.
  EXPECT_GT(mGame->TimeLeft(), 50.0f) << "lost by the card, not by the clock";
  EXPECT_TRUE(CardShown(lWrong)) << "the card stays where it was dropped";
  EXPECT_TRUE(Shown("Games/Budget/Deck/C" + std::to_string(lWrong) + "/Wrong"));
  EXPECT_EQ(mGame->mGameOverReason, GetParam().mSaid);
  EXPECT_EQ(Effects(), (std::vector<std::shared_ptr<platform::AudioClip>>{mBad, mHostLose})) << "the wrong drop's sound, then the loss";

  // A restart has to clear the mark and the reason, or the next round would begin with those of
  // the last.
  mHost->RestartGame();
  EXPECT_FALSE(Shown("Games/Budget/Deck/C" + std::to_string(lWrong) + "/Wrong"));
  EXPECT_EQ(mGame->mGameOverReason, "");
}

// Zero right cards make C1 wrong, an income card; three make C4 wrong, an expense card. Together
// they cover both wordings.
INSTANTIATE_TEST_SUITE_P(Table, WrongPlate,
                         ::testing::Values(WrongCase{"AnIncomeCard", 0, "💡 Card 1 is money coming in: it goes on the income side."},
                                           WrongCase{"AnExpenseCardLater", 3, "💡 Card 4 is money going out: it goes on the expense side."}),
                         [](const auto& aInfo) { return std::string(aInfo.param.mName); });

TEST_F(BalanceScale, ACardLetGoOffThePlatesGoesBackAndStaysTheCurrentOne) {
  EnterAndStart("Budget");
  const Vector2 lStart = Centre("Games/Budget/Deck/C1");
  test::Drag(mHarness, lStart, Vector2(640, 700));
  // Compared exactly, so the card has to return to its very starting point and not just near it.
  EXPECT_EQ(Centre("Games/Budget/Deck/C1"), lStart);
  EXPECT_EQ(mGame->mCurrentItemIndex, 0);
  Drop(true);
  EXPECT_EQ(mGame->mScaleWeightIncome, 1) << "it can still be played";
}

TEST_F(BalanceScale, ACardIsNotDraggedWithoutExactlyOneTouch) {
  EnterAndStart("Budget");
  const Vector2 lStart = Centre("Games/Budget/Deck/C1");
  // Finger 0 holds the card while finger 1 rests elsewhere: two touches. The mouse part below is
  // the other case, a press with no touch at all.
  test::TouchDownAll(mHarness, {{0, lStart}, {1, Vector2(100, 100)}});
  // (340, 430) is the centre of C1's own plate, so the card would count here if the drag were
  // accepted.
  test::TouchMove(mHarness, Vector2(340, 430), 0, 3);
  test::TouchUpAll(mHarness, {0, 1});
  test::MouseMove(mHarness, lStart);
  test::MouseButton(mHarness, true);
  test::MouseMove(mHarness, Vector2(340, 430));
  test::MouseButton(mHarness, false);
  EXPECT_EQ(Centre("Games/Budget/Deck/C1"), lStart);
  EXPECT_EQ(mGame->mCurrentItemIndex, 0);
}

TEST_F(BalanceScale, MoreWeightsThanMarkersStillCountAndTilt) {
  // The list decides which side a card weighs on and mTargetValid decides which plate accepts it.
  // C2 and C4 are expense cards by default, so both have to be changed for them to count as
  // income.
  mGame->mItemsIncome = {mGame->mItems[0], mGame->mItems[1], mGame->mItems[2], mGame->mItems[3], mGame->mItems[4]};
  for (int lCard = 0; lCard < 5; ++lCard) {
    mCards[static_cast<std::size_t>(lCard)]->GetComponent<app::Game10_Item>()->mTargetValid =
        &platform::RectTransform::Of(*Object("Games/Budget/Beam/In"));
  }
  EnterAndStart("Budget");
  for (int lCard = 0; lCard < 4; ++lCard) Drop(true);  // four income cards on three markers
  EXPECT_EQ(mGame->mScaleWeightIncome, 4);
  EXPECT_EQ(mGame->mScaleWeightExpense, 0);
  // A difference of 4 gives about 17.14 degrees, still below the limit, so the fourth card shows
  // in the tilt although it has no marker.
  EXPECT_NEAR(BeamAngle(), 4 * 30.0f / 7.0f, 0.001f);
  EXPECT_TRUE(Shown("Games/Budget/Beam/In/M3"));
  // The fourth card must not overwrite the last line, which keeps the third card's caption.
  EXPECT_EQ(Line("In3"), "Card 3");
}

TEST_F(BalanceScale, ACardOutsideTheIncomeListWeighsOnTheExpenseSide) {
  // With the list empty no card counts as income, though C1 still accepts the income plate.
  mGame->mItemsIncome.clear();
  EnterAndStart("Budget");
  Drop(true);  // C1 on its own plate, the income plate
  // The plate accepted the drop, yet the weight and the answer line went to the expense side: the
  // list and not the plate decides.
  EXPECT_EQ(mGame->mScaleWeightExpense, 1);
  EXPECT_EQ(mGame->mScaleWeightIncome, 0);
  EXPECT_EQ(Line("Out1"), "Card 1");
}

TEST_F(BalanceScale, ACardDroppedWhilePausedOrAfterTheEndCountsNothing) {
  EnterAndStart("Budget");
  test::TouchDown(mHarness, Centre("Games/Budget/Deck/C1"));
  test::TouchMove(mHarness, Vector2(340, 430), 0, 3);
  // Paused with the finger still down over the right plate, so the release falls into the pause.
  mHost->PauseGame();
  test::TouchUp(mHarness);
  EXPECT_EQ(mGame->mCurrentItemIndex, 0);
  EXPECT_EQ(mGame->mScaleWeightIncome, 0);
  EXPECT_TRUE(Effects().empty());
  mHost->UnpauseGame();
  // One second more than the limit of 60, so the game ends by the clock.
  mHarness.StepSeconds(61.0);
  ASSERT_TRUE(Shown("Over"));
  mAudio->ClearPlays();
  // Dropped on the wrong plate, which would play a sound and lose the game if it still counted.
  Drop(false);
  EXPECT_EQ(mGame->mCurrentItemIndex, 0);
  EXPECT_TRUE(Effects().empty());
  EXPECT_TRUE(CardShown(1));
}

// After the last card, every one on its own plate: won with both sides equal and at least five.
struct VerdictCase {
  const char* mName;
  int mCards;
  bool mWon;
};

void PrintTo(const VerdictCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class Verdict : public BalanceScale, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(Verdict, BothSidesEqualAndAtLeastFive) {
  // Cutting the deck to 8 removes C9 and C10, one card from each side, and leaves four against
  // four. It has to happen before the start, so that C8 is the last card.
  mGame->mItems.resize(static_cast<std::size_t>(GetParam().mCards));
  EnterAndStart("Budget");
  for (int lCard = 0; lCard < GetParam().mCards; ++lCard) {
    // Checked before each drop, so the verdict may come only after the last card. At four against
    // four in the ten-card deck the sides are already equal, and the game must go on.
    ASSERT_FALSE(Shown("Completed") || Shown("Over")) << "card " << lCard + 1;
    Drop(true);
  }
  EXPECT_EQ(Shown("Completed"), GetParam().mWon);
  // The two panels exclude each other: a balanced scale with too few cards is a loss and not an
  // open end.
  EXPECT_EQ(Shown("Over"), !GetParam().mWon);
  EXPECT_EQ(Effects().back(), GetParam().mWon ? mHostWin : mHostLose);
}

// Both decks end level, so the only difference is the count: five a side is enough and four is
// not.
INSTANTIATE_TEST_SUITE_P(Table, Verdict,
                         ::testing::Values(VerdictCase{"FiveAndFive", 10, true}, VerdictCase{"FourAndFour", 8, false}),
                         [](const auto& aInfo) { return std::string(aInfo.param.mName); });

TEST(BalanceScaleWithoutCards, SaysSoOnceAndStartsWithoutReadingAnyCard) {
  test::Harness lHarness;
  ASSERT_TRUE(lHarness.Load(test::HostedGamesScene(R"({"name": "Empty", "components": [{"type": "Game10"}]})", {"Empty"})));
  lHarness.Step();
  auto* lHost = lHarness.Find("/Canvas/Game")->GetComponent<app::Game>();
  lHost->Load("", lHarness.Find("/Canvas/Game/Screen/Games/Empty"));
  app::Main::Instance->ShowGame();
  // Starting is the step that would reach for a current card, and here there is none at index 0.
  lHost->StartGame();
  lHarness.StepSeconds(1.0);
  // One error in all, over creation, start and a second of running, so the empty deck is reported
  // a single time.
  EXPECT_EQ(lHarness.ErrorCount(), 1u) << lHarness.LogText();
  EXPECT_TRUE(lHarness.LogHasError("Game10.OnCreate(): mItems is empty")) << lHarness.LogText();
}

}  // namespace
