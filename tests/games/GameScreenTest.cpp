// The app's own game screen and in-game quizzes, in the real main scene, played by taps as a child
// plays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <cmath>
#include <string>

#include "catalogue/Library.h"
#include "games/Game02.h"
#include "games/Game04.h"
#include "games/Game06.h"
#include "games/Game07.h"
#include "games/Game08.h"
#include "games/Game11.h"
#include "games/Game12.h"
#include "games/Game15.h"
#include "games/framework/GameAnswer.h"
#include "games/framework/Game.h"
#include "platform/device/Device.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "quiz/QuizAnswer.h"
#include "shell/Main.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace {

constexpr const char* kScreen = "/Canvas/Game/Screen";

// The six game types are tried in turn, because each holds its clip fields itself. A cast to the
// wrong type gives null, which lHas turns into false, so a null game or one of another type is
// simply false. Both clips must be set for a true result.
bool SoundsRightAndWrong(const app::GameLogic* aGame) {
  const auto lHas = [](const auto* aKind) { return aKind != nullptr && aKind->mClipGoodAnswer && aKind->mClipBadAnswer; };
  return lHas(dynamic_cast<const app::Game02*>(aGame)) || lHas(dynamic_cast<const app::Game06*>(aGame)) ||
         lHas(dynamic_cast<const app::Game07*>(aGame)) || lHas(dynamic_cast<const app::Game08*>(aGame)) ||
         lHas(dynamic_cast<const app::Game11*>(aGame)) || lHas(dynamic_cast<const app::Game12*>(aGame));
}

// A shown picture on the tile: an emoji, or a drawing made of shapes with one in it (a note).
bool ShowsAnEmoji(const platform::SceneObject& aTile) {
  for (std::size_t lIndex = 0; lIndex < aTile.ChildCount(); ++lIndex) {
    const platform::SceneObject& lChild = *aTile.GetChild(lIndex);
    if (!lChild.IsActiveSelf()) continue;
    const auto* lImage = lChild.GetComponent<platform::Image>();
    if (lImage != nullptr && lImage->GetSprite() && !lImage->GetSprite()->Emoji().empty()) return true;
    if (ShowsAnEmoji(lChild)) return true;
  }
  return false;
}

// Runs the real main scene on a fresh temporary data folder for each test. Tests reach the app
// through its Instance pointers, enter an episode's game with EnterGameOf, and then play through
// Tap, so the buttons' own listeners do the work.
class AppGameScreen : public ::testing::Test {
protected:
  void SetUp() override {
    // The device is set before the scene loads, so that the scene starts on the temporary folder.
    mHarness.SetDevice(mData.Path());
    std::string lErrors;
    ASSERT_TRUE(mHarness.LoadSceneFile("main", &lErrors)) << lErrors;
    // Loading the scene is what sets these instances; every test below goes through them without
    // checking again.
    ASSERT_TRUE(app::Main::Instance && app::Game::Instance && app::Library::Instance);
    mAudio = platform::HeadlessAudioDevice::Of(mHarness.Engine());
  }

  // What starting the episode and the end of its video do: its game loaded, the game screen shown.
  app::Game15& EnterGameOf(const std::string& aEpisode) {
    const auto& lEpisodes = app::Library::Instance->mEpisodes;
    const auto lEpisode = std::find_if(lEpisodes.begin(), lEpisodes.end(), [&](const auto& aItem) { return aItem->mId == aEpisode; });
    // The function returns a reference, and gtest's ASSERT macros work only in functions returning
    // void, so these are EXPECTs. Callers must pass the id of an episode whose game is a Game15.
    EXPECT_NE(lEpisode, lEpisodes.end());
    app::Game::Instance->Load((*lEpisode)->mGameDescription, (*lEpisode)->mGame);
    app::Main::Instance->ShowGame();
    // One frame passes between the switch to the game screen and the first tap.
    mHarness.Step();
    auto* lGame = (*lEpisode)->mGame->GetComponent<app::Game15>();
    EXPECT_NE(lGame, nullptr);
    return *lGame;
  }
  // Unlike the object's own switch, this is true only if all its parents are active too, so it
  // tells what is really on the screen.
  bool Shown(const std::string& aPath) { return mHarness.Find(std::string(kScreen) + "/" + aPath)->IsActiveInHierarchy(); }
  void Tap(const std::string& aPath) { test::Tap(mHarness, std::string(kScreen) + "/" + aPath); }
  bool Played(const std::string& aFile) const {
    // Searches everything played since SetUp, as no test here clears the list; a hit says that the
    // sound was heard at some time, not when.
    return std::any_of(mAudio->Plays().begin(), mAudio->Plays().end(),
                       [&](const auto& aPlay) { return aPlay.mClip && aPlay.mClip->FileName() == "sounds/" + aFile; });
  }
  // Answers every question by tapping: the right one for the first aRight questions, else a wrong one.
  void AnswerByTaps(app::Game15& aGame, std::size_t aRight) {
    const std::string lGame = aGame.GetObject().GetName();
    for (std::size_t lIndex = 0; lIndex < aGame.mQuestions.size(); ++lIndex) {
      const int lValid = aGame.mQuestions[lIndex].mValidAnswerID;
      // Stepping one answer on, modulo three, never lands on the valid one: valid 1 gives 2, valid
      // 2 gives 0.
      const int lTapped = lIndex < aRight ? lValid : (lValid + 1) % 3;
      Tap("Games/" + lGame + "/A" + std::to_string(lTapped));
      // A failure here ends only this helper, not the test that called it.
      ASSERT_TRUE(aGame.mHasAnswered) << "question " << lIndex + 1 << " was not answered by the tap";
      // Long enough for the quiz to move on to the next question, or after the last one to its
      // result, before anything else is tapped or checked.
      mHarness.StepSeconds(2.5);
    }
  }

  // Declared before the harness, so it is destroyed after it and the folder outlives the running
  // app.
  test::TempDir mData;
  test::Harness mHarness;
  platform::HeadlessAudioDevice* mAudio = nullptr;
};

TEST_F(AppGameScreen, EveryGameAnEpisodeNamesIsOneOfTheHostsGames) {
  const auto& lGames = app::Game::Instance->mGames;
  for (const auto& lEpisode : app::Library::Instance->mEpisodes) {
    if (!lEpisode->mGame) continue;
    EXPECT_NE(std::find(lGames.begin(), lGames.end(), lEpisode->mGame), lGames.end()) << lEpisode->mId;
    EXPECT_NE(lEpisode->mGame->GetComponent<app::GameLogic>(), nullptr) << lEpisode->mId;
  }
  const auto& lEpisodes = app::Library::Instance->mEpisodes;
  ASSERT_EQ(lEpisodes.size(), 16u);
  ASSERT_TRUE(lEpisodes.front()->mGame) << "E01 reaches its quiz through a game";
  EXPECT_EQ(lEpisodes.front()->mGame->GetName(), "E01Quiz");
  ASSERT_TRUE(lEpisodes[14]->mGame);
  EXPECT_EQ(lEpisodes[14]->mGame->GetName(), "E15Quiz");
  ASSERT_TRUE(lEpisodes.back()->mGame);
  EXPECT_EQ(lEpisodes.back()->mGame->GetName(), "E16Shop");
}

// The in-game quizzes hold their own questions (their scene files are the one list of them) and the
// widgets and clock to ask them.
TEST_F(AppGameScreen, TheInGameQuizzesAskTheirOwnQuestions) {
  for (const char* lGame : {"E01Quiz", "E15Quiz"}) {
    SCOPED_TRACE(lGame);
    const auto* lQuiz = mHarness.Find(std::string(kScreen) + "/Games/" + lGame)->GetComponent<app::Game15>();
    ASSERT_NE(lQuiz, nullptr);
    EXPECT_GE(lQuiz->mQuestions.size(), 8u);
    EXPECT_GE(lQuiz->mAnswers.size(), 3u);
    EXPECT_TRUE(lQuiz->mHasTimelimit);
  }
}

// A child's finger needs room (96 px on a small 1280 x 720 screen), a picture says what a control
// does before the words are read, and every tap is heard.
TEST_F(AppGameScreen, EveryControlIsLargeShowsAPictureAndMakesASound) {
  std::vector<platform::SceneObject*> lStack{mHarness.Find("/Canvas/Game")};
  int lControls = 0;
  while (!lStack.empty()) {
    platform::SceneObject* lObject = lStack.back();
    lStack.pop_back();
    for (std::size_t lIndex = 0; lIndex < lObject->ChildCount(); ++lIndex) lStack.push_back(lObject->GetChild(lIndex));
    auto* lButton = lObject->GetComponent<platform::Button>();
    if (lButton == nullptr) continue;
    ++lControls;
    SCOPED_TRACE(lObject->Path());
    const auto lCorners = lObject->GetComponent<platform::RectTransform>()->WorldCorners();
    EXPECT_GE(lCorners[2].x - lCorners[0].x, 96.0f);
    EXPECT_GE(lCorners[1].y - lCorners[0].y, 96.0f);
    ASSERT_FALSE(lButton->mOnClick.mListeners.empty());
    const auto& lFirst = lButton->mOnClick.mListeners.front();
    ASSERT_NE(lFirst.mOperation, nullptr);
    if (lFirst.mOperation->mName == "SelectAnswer") {
      // An answer sounds right or wrong, and its picture comes with the question.
      const auto* lQuiz = lFirst.mTarget->GetObject().GetComponent<app::Game15>();
      ASSERT_NE(lQuiz, nullptr);
      EXPECT_TRUE(lQuiz->mClipGoodAnswer && lQuiz->mClipBadAnswer);
      continue;
    }
    if (lFirst.mOperation->mName == "OnClick") {
      // An answer tile: its game sounds right or wrong, and a picture stands above its word.
      ASSERT_NE(lObject->GetComponent<app::GameAnswer>(), nullptr);
      EXPECT_TRUE(SoundsRightAndWrong(lObject->GetComponentInParent<app::GameLogic>()));
      EXPECT_TRUE(ShowsAnEmoji(*lObject));
      continue;
    }
    EXPECT_EQ(lFirst.mOperation->mName, "PlayEffect");
    if (ShowsAnEmoji(*lObject)) continue;  // a tile with its picture on it (a country with its flag)
    const auto* lLabel = lObject->GetComponentInChildren<platform::Text>(true);
    ASSERT_NE(lLabel, nullptr);
    EXPECT_GE(static_cast<unsigned char>(lLabel->GetText().front()), 0xE0u) << "starts with a picture: " << lLabel->GetText();
  }
  EXPECT_GE(lControls, 2 + 1 + 1 + 2 + 2 + 2 * 3 + 6 + 10 + 9 + 10 + 10 + 10)
      << "home, pause, start, resume, restart and quiz twice, six quiz answers, the cash machine's six buttons and the tiles of five boards";
}

TEST_F(AppGameScreen, E01IsWonByTapsAndLeadsOnToTheQuiz) {
  app::Game15& lQuiz = EnterGameOf("E01");
  EXPECT_TRUE(Shown("Info"));
  EXPECT_EQ(mHarness.Find(std::string(kScreen) + "/Info/Card/Text")->GetComponent<platform::Text>()->GetText(),
            app::Library::Instance->mEpisodes.front()->mGameDescription);
  EXPECT_FALSE(Shown("Games/E15Quiz"));
  Tap("Info/Card/Start");
  EXPECT_FALSE(Shown("Info"));
  EXPECT_TRUE(lQuiz.mIsActive);
  EXPECT_TRUE(app::Main::Instance->mMusicSource->IsPlaying());
  EXPECT_EQ(mHarness.Find(std::string(kScreen) + "/Games/E01Quiz/Question")->GetComponent<platform::Text>()->GetText(),
            "1.) " + lQuiz.mQuestions.front().mQuestion);
  // Five right answers are enough to win. The remaining questions are answered wrongly, which is
  // why both answer sounds are expected below.
  AnswerByTaps(lQuiz, 5);
  EXPECT_TRUE(Shown("Completed"));
  EXPECT_FALSE(Shown("Over"));
  EXPECT_TRUE(Played("win.wav"));
  EXPECT_TRUE(Played("right.wav"));
  EXPECT_TRUE(Played("wrong.wav"));
  EXPECT_FALSE(app::Main::Instance->mMusicSource->IsPlaying());
  Tap("Completed/Card/Quiz");
  EXPECT_EQ(app::Main::Instance->mState, app::ApplicationState::Quiz);
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

TEST_F(AppGameScreen, PauseShowsTheDescriptionAndHomeLeavesAResetGame) {
  app::Game15& lQuiz = EnterGameOf("E15");
  Tap("Info/Card/Start");
  mHarness.StepSeconds(3.0);
  Tap("Pause");
  EXPECT_TRUE(Shown("Ingame"));
  EXPECT_TRUE(app::Game::Instance->IsPaused());
  // The time is read once paused; five seconds later it must be the same, and a single frame after
  // resuming it must be lower.
  const float lFrozen = lQuiz.TimeLeft();
  mHarness.StepSeconds(5.0);
  EXPECT_FLOAT_EQ(lQuiz.TimeLeft(), lFrozen);
  Tap("Ingame/Card/Resume");
  EXPECT_FALSE(Shown("Ingame"));
  EXPECT_FALSE(app::Game::Instance->IsPaused());
  mHarness.Step();
  EXPECT_LT(lQuiz.TimeLeft(), lFrozen);

  Tap("Pause");
  // Leaves while still paused, so the reset has to lift the pause as well as stop the game.
  Tap("Home");
  EXPECT_EQ(app::Main::Instance->mState, app::ApplicationState::Library);
  EXPECT_FALSE(lQuiz.mIsActive);
  EXPECT_FALSE(lQuiz.mIsPaused);
  EXPECT_FALSE(app::Main::Instance->mMusicSource->IsPlaying());
  EXPECT_TRUE(Played("click.wav"));
}

TEST_F(AppGameScreen, E15RunsOutOfTimeIntoGameOverAndRestartsByTap) {
  app::Game15& lQuiz = EnterGameOf("E15");
  Tap("Info/Card/Start");
  // With 5.5 seconds left the ticking has not begun. One second later 4.5 are left and it has, and
  // five more seconds run past the end by half a second, so the game is over and the ticking has
  // stopped.
  mHarness.StepSeconds(lQuiz.mTimeLimit - 5.5);
  EXPECT_FALSE(lQuiz.mSourceTicking->IsPlaying());
  mHarness.StepSeconds(1.0);
  EXPECT_TRUE(lQuiz.mSourceTicking->IsPlaying()) << "the last five seconds tick";
  mHarness.StepSeconds(5.0);
  EXPECT_TRUE(Shown("Over"));
  EXPECT_TRUE(Played("lose.wav"));
  EXPECT_FALSE(lQuiz.mSourceTicking->IsPlaying());
  Tap("Over/Card/Restart");
  EXPECT_FALSE(Shown("Over"));
  EXPECT_TRUE(lQuiz.mIsActive);
  EXPECT_EQ(lQuiz.mQuestionIndex, 0);
  EXPECT_NEAR(lQuiz.TimeLeft(), lQuiz.mTimeLimit, 0.05f) << "full time, less the frame of the tap";
}

// The cash machine's screen asks for what comes next, from the card to the receipt, and the tip to
// hide the PIN comes while the PIN is still to be typed.
TEST_F(AppGameScreen, E03sMachineScreenAlwaysAsksForTheNextStep) {
  const auto& lEpisodes = app::Library::Instance->mEpisodes;
  const auto lE03 = std::find_if(lEpisodes.begin(), lEpisodes.end(), [](const auto& aItem) { return aItem->mId == "E03"; });
  ASSERT_NE(lE03, lEpisodes.end());
  app::Game::Instance->Load((*lE03)->mGameDescription, (*lE03)->mGame);
  app::Main::Instance->ShowGame();
  mHarness.Step();
  Tap("Info/Card/Start");
  const std::string lMachine = "Games/E03CashMachine/Machine/";
  // The words on the screen drawn on top: the last shown one.
  const auto lScreenWords = [&] {
    const platform::SceneObject* lScreen = mHarness.Find(std::string(kScreen) + "/" + lMachine + "Screen");
    for (std::size_t lIndex = lScreen->ChildCount(); lIndex-- > 0;) {
      const platform::SceneObject& lChild = *lScreen->GetChild(lIndex);
      if (lChild.IsActiveSelf()) return lChild.Find("Text")->GetComponent<platform::Text>()->GetText();
    }
    return std::string();
  };
  struct Case {
    const char* mPress;  // "" for the start
    const char* mAsks;
    bool mPinTip;
  };
  const Case lCases[] = {{"", "Put your card in", false},    {"CardIn", "Type your PIN", true},
                         {"Keypad", "How much money?", false}, {"Screen/Menu/Fifty", "Take your card", false},
                         {"TakeCard", "Take your money", false}, {"TakeMoney", "Take your receipt", false}};
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mPress);
    if (lCase.mPress[0] != '\0') Tap(lMachine + lCase.mPress);
    EXPECT_NE(lScreenWords().find(lCase.mAsks), std::string::npos) << lScreenWords();
    EXPECT_EQ(Shown("Games/E03CashMachine/PinHints"), lCase.mPinTip);
    mHarness.StepSeconds(2.1);
    EXPECT_NE(lScreenWords().find(lCase.mAsks), std::string::npos) << "still, once the lock is over: " << lScreenWords();
  }
  Tap(lMachine + "TakeReceipt");
  EXPECT_TRUE(Shown("Completed"));
}

// The runner's picture world: its scenery shares no picture with the screen's own buttons (a house
// in the scenery is not the way home), and what it sends is green when it is money coming in and red
// when it is to be dodged, with words that can be read on it.
TEST_F(AppGameScreen, E05sSceneryIsNotTheHomeButtonAndItsMoneyIsGreenAndItsTreatsRed) {
  std::set<std::string> lControls;
  for (const char* lControl : {"Home/Label", "Pause/Label"}) {
    lControls.insert(mHarness.Find(std::string(kScreen) + "/" + lControl)->GetComponent<platform::Text>()->GetText());
  }
  auto* lRunner = mHarness.Find(std::string(kScreen) + "/Games/E05Runner")->GetComponent<app::Game04>();
  ASSERT_NE(lRunner, nullptr);
  std::vector<const platform::SceneObject*> lStack;
  for (const auto& lTile : lRunner->mBackgrounds) lStack.push_back(&lTile->GetObject());
  while (!lStack.empty()) {
    const platform::SceneObject* lObject = lStack.back();
    lStack.pop_back();
    for (std::size_t lIndex = 0; lIndex < lObject->ChildCount(); ++lIndex) lStack.push_back(lObject->GetChild(lIndex));
    const auto* lImage = lObject->GetComponent<platform::Image>();
    if (lImage == nullptr || !lImage->mSprite || lImage->mSprite->Emoji().empty()) continue;
    EXPECT_EQ(lControls.count(lImage->mSprite->Emoji()), 0u) << lObject->Path() << " shows a button's picture";
  }
  const auto lLuminance = [](const platform::Color& aColor) {
    auto lLinear = [](float aChannel) { return aChannel <= 0.04045f ? aChannel / 12.92 : std::pow((aChannel + 0.055) / 1.055, 2.4); };
    return 0.2126 * lLinear(aColor.r) + 0.7152 * lLinear(aColor.g) + 0.0722 * lLinear(aColor.b);
  };
  for (const bool lIncome : {true, false}) {
    for (const auto& lTemplate : lIncome ? lRunner->mIncomeTemplates : lRunner->mExpenseTemplates) {
      ASSERT_TRUE(lTemplate);
      SCOPED_TRACE(lTemplate->GetName());
      const platform::Color lFace = lTemplate->GetComponent<platform::Image>()->GetColor();
      EXPECT_EQ(lFace.g > lFace.r, lIncome) << (lIncome ? "money coming in is green" : "a treat to dodge is red");
      std::vector<platform::Text*> lTexts;
      std::vector<const platform::SceneObject*> lWalk{lTemplate.Get()};
      while (!lWalk.empty()) {
        const platform::SceneObject* lObject = lWalk.back();
        lWalk.pop_back();
        for (std::size_t lIndex = 0; lIndex < lObject->ChildCount(); ++lIndex) lWalk.push_back(lObject->GetChild(lIndex));
        if (auto* lText = lObject->GetComponent<platform::Text>()) lTexts.push_back(lText);
      }
      EXPECT_FALSE(lTexts.empty());
      for (const platform::Text* lText : lTexts) {
        const double lOne = lLuminance(lText->GetColor());
        const double lOther = lLuminance(lFace);
        EXPECT_GE((std::max(lOne, lOther) + 0.05) / (std::min(lOne, lOther) + 0.05), 4.5) << lText->GetObject().Path();
      }
    }
  }
}

// E04: a swipe across the letters leaves a trail from where the finger went down to where it is,
// while it moves; lifting the finger takes it away, and a paused game draws none.
TEST_F(AppGameScreen, E04sSwipeLeavesATrailWhileTheFingerMoves) {
  const auto& lEpisodes = app::Library::Instance->mEpisodes;
  const auto lE04 = std::find_if(lEpisodes.begin(), lEpisodes.end(), [](const auto& aItem) { return aItem->mId == "E04"; });
  ASSERT_NE(lE04, lEpisodes.end());
  app::Game::Instance->Load((*lE04)->mGameDescription, (*lE04)->mGame);
  app::Main::Instance->ShowGame();
  mHarness.Step();
  Tap("Info/Card/Start");
  const std::string lBoard = std::string(kScreen) + "/Games/E04Words/Board/";
  const platform::Vector2 lFrom = test::ScreenCenter(mHarness, lBoard + "Letters/R1C1");
  const platform::Vector2 lTo = test::ScreenCenter(mHarness, lBoard + "Letters/R1C4");
  platform::SceneObject* lTrail = mHarness.Find(lBoard + "Trail");
  EXPECT_FALSE(lTrail->IsActiveSelf());
  test::TouchDown(mHarness, lFrom);
  test::TouchMove(mHarness, lTo, 0, 5);
  ASSERT_TRUE(lTrail->IsActiveSelf()) << "drawn while the finger moves";
  // The bar's middle line runs from the first letter to the finger.
  const auto lCorners = platform::RectTransform::Of(*lTrail).WorldCorners();
  const platform::Vector2 lStart((lCorners[0].x + lCorners[1].x) * 0.5f, (lCorners[0].y + lCorners[1].y) * 0.5f);
  const platform::Vector2 lEnd((lCorners[2].x + lCorners[3].x) * 0.5f, (lCorners[2].y + lCorners[3].y) * 0.5f);
  const float lHalf = (lEnd.x - lStart.x - (lTo.x - lFrom.x)) * 0.5f;  // the round-off past each end
  EXPECT_GT(lHalf, 0.0f);
  EXPECT_NEAR(lStart.x + lHalf, lFrom.x, 1.0f);
  EXPECT_NEAR(lEnd.x - lHalf, lTo.x, 1.0f);
  EXPECT_NEAR(lStart.y, lFrom.y, 1.0f);
  EXPECT_NEAR(lEnd.y, lTo.y, 1.0f);
  test::TouchUp(mHarness);
  mHarness.Step();
  EXPECT_FALSE(lTrail->IsActiveSelf()) << "gone when the finger lifts";

  app::Game::Instance->PauseGame();
  test::TouchDown(mHarness, lFrom);
  test::TouchMove(mHarness, lTo, 0, 3);
  EXPECT_FALSE(lTrail->IsActiveSelf()) << "none while paused";
  test::TouchUp(mHarness);
}

}  // namespace
