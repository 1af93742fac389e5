// A game whose result comes after a delay (the lock after a press, the pause after a target, the
// pause after an answer) can end while the child has paused it. Played in the real main scene by
// taps: the end closes the pause, and "Again" starts a game that takes taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/Library.h"
#include "games/Game15.h"
#include "games/framework/Game.h"
#include "games/framework/GameLogic.h"
#include "platform/core/SceneObject.h"
#include "shell/Main.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace {

constexpr const char* kScreen = "/Canvas/Game/Screen/";

struct PausedEnd {
  const char* mName;
  const char* mEpisode;
  // The tiles under the game's object tapped to its end (or "Piece>Place" dragged), one group per
  // step or target; an empty list answers every question of an in-game quiz right instead.
  std::vector<std::vector<std::string>> mTaps;
  double mGroupGap;  // seconds the game waits between groups
  const char* mPanel;  // the result: "Completed" or "Over"
};

void PrintTo(const PausedEnd& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class EndWhilePaused : public ::testing::TestWithParam<PausedEnd> {
protected:
  void SetUp() override {
    mHarness.SetDevice(mData.Path());
    std::string lErrors;
    ASSERT_TRUE(mHarness.LoadSceneFile("main", &lErrors)) << lErrors;
    const auto& lEpisodes = app::Library::Instance->mEpisodes;
    const auto lEpisode =
        std::find_if(lEpisodes.begin(), lEpisodes.end(), [&](const auto& aItem) { return aItem->mId == GetParam().mEpisode; });
    ASSERT_NE(lEpisode, lEpisodes.end());
    mGameObject = (*lEpisode)->mGame.Get();
    ASSERT_NE(mGameObject, nullptr);
    mGame = mGameObject->GetComponent<app::GameLogic>();
    app::Game::Instance->Load((*lEpisode)->mGameDescription, (*lEpisode)->mGame);
    app::Main::Instance->ShowGame();
    mHarness.Step();
  }
  void Tap(const std::string& aPath) { test::Tap(mHarness, kScreen + aPath); }
  bool Shown(const std::string& aPath) { return mHarness.Find(kScreen + aPath)->IsActiveInHierarchy(); }
  // Plays the row's taps; the last one is left to its delay.
  void PlayToTheLastTap() {
    const std::string lGame = "Games/" + mGameObject->GetName() + "/";
    if (auto* lQuiz = dynamic_cast<app::Game15*>(mGame); lQuiz != nullptr && GetParam().mTaps.empty()) {
      for (std::size_t lIndex = 0; lIndex < lQuiz->mQuestions.size(); ++lIndex) {
        if (lIndex > 0) mHarness.StepSeconds(2.7);
        Tap(lGame + "A" + std::to_string(lQuiz->mQuestions[lIndex].mValidAnswerID));
      }
      return;
    }
    bool lFirst = true;
    for (const auto& lGroup : GetParam().mTaps) {
      if (!lFirst) mHarness.StepSeconds(GetParam().mGroupGap);
      lFirst = false;
      for (std::size_t lIndex = 0; lIndex < lGroup.size(); ++lIndex) {
        if (lIndex > 0) mHarness.StepSeconds(0.4);
        // "Piece>Place" drags a piece onto a place.
        if (const auto lTo = lGroup[lIndex].find('>'); lTo != std::string::npos) {
          test::Drag(mHarness, test::ScreenCenter(mHarness, kScreen + lGame + lGroup[lIndex].substr(0, lTo)),
                     test::ScreenCenter(mHarness, kScreen + lGame + lGroup[lIndex].substr(lTo + 1)), 10);
        } else {
          Tap(lGame + lGroup[lIndex]);
        }
      }
    }
  }

  test::TempDir mData;
  test::Harness mHarness;
  platform::SceneObject* mGameObject = nullptr;
  app::GameLogic* mGame = nullptr;
};

TEST_P(EndWhilePaused, EndsThePauseAndAgainStartsAGameThatTakesTaps) {
  const std::string lPanel = GetParam().mPanel;
  Tap("Info/Card/Start");
  ASSERT_TRUE(mGame->mIsActive);
  PlayToTheLastTap();
  ASSERT_TRUE(mGame->mIsActive) << "the result waits for its delay";
  Tap("Pause");
  ASSERT_TRUE(Shown("Ingame"));
  ASSERT_TRUE(app::Game::Instance->IsPaused());

  mHarness.StepSeconds(4.5);
  ASSERT_FALSE(mGame->mIsActive) << "the delay ran out during the pause";
  EXPECT_TRUE(Shown(lPanel));
  EXPECT_FALSE(Shown("Ingame")) << "the pause panel closes with the end";
  EXPECT_FALSE(mGame->mIsPaused);

  Tap(lPanel + "/Card/Restart");
  EXPECT_TRUE(mGame->mIsActive);
  EXPECT_FALSE(mGame->mIsPaused);
  EXPECT_FALSE(Shown("Ingame"));
  EXPECT_FALSE(Shown(lPanel));
  const float lTime = mGame->TimeLeft();
  mHarness.StepSeconds(1.0);
  if (mGame->HasTimeLimit()) {
    EXPECT_LT(mGame->TimeLeft(), lTime) << "the clock runs";
  }
  // The same taps end the new round the same way.
  PlayToTheLastTap();
  mHarness.StepSeconds(4.5);
  EXPECT_FALSE(mGame->mIsActive);
  EXPECT_TRUE(Shown(lPanel));
}

INSTANTIATE_TEST_SUITE_P(
    Games, EndWhilePaused,
    ::testing::Values(
        // The third wrong press loses when its 2-second lock ends. (E06 and E07 end on the tap itself.)
        PausedEnd{"CashMachine", "E03", {{"Machine/TakeMoney"}, {"Machine/TakeReceipt"}, {"Machine/Keypad"}}, 2.3, "Over"},
        PausedEnd{"Banks",
                  "E08",
                  {{"Board/ManyCountries", "Board/SteadyPrices", "Board/LendsToBanks"},
                   {"Board/SteadyPrices", "Board/LendsToBanks", "Board/Banknotes"},
                   {"Board/Savings", "Board/Cards", "Board/HomeLoans", "Board/Interest"}},
                  4.2,
                  "Completed"},
        PausedEnd{"Life",
                  "E11",
                  {{"Board/JobPay", "Board/FirstHome", "Board/BabyThings"},
                   {"Board/JobPay", "Board/SchoolThings", "Board/HomeLoan"},
                   {"Board/Pension", "Board/Gifts", "Board/Savings"}},
                  2.2,
                  "Completed"},
        PausedEnd{"Purchases",
                  "E12",
                  {{"Board/PocketMoney", "Board/Helmet", "Board/Bell", "Board/Repairs"},
                   {"Board/HomeLoan", "Board/Heating", "Board/Repairs"},
                   {"Board/CarLoan", "Board/Petrol", "Board/Parking", "Board/Repairs"}},
                  2.2,
                  "Completed"},
        // A card on the wrong plate loses once it has been seen there.
        PausedEnd{"Budget", "E10", {{"Deck/Wages>Scale/Beam/PlateExpense"}}, 0.0, "Over"},
        // The last answer's pause ends the in-game quiz.
        PausedEnd{"FirstQuiz", "E01", {}, 0.0, "Completed"}, PausedEnd{"LastQuiz", "E15", {}, 0.0, "Completed"}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

}  // namespace
