// The episode quiz and the in-game quiz in the real main scene, played by taps: each question's
// reason under the answers after any answer, and a young reader's time on the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/Library.h"
#include "games/Game15.h"
#include "games/framework/Game.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "quiz/Quiz.h"
#include "shell/Main.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace {

// The questions a quiz is played with: each names its reason; the right answer is the second.
std::vector<app::QuestionData> Questions(std::size_t aCount) {
  std::vector<app::QuestionData> lQuestions;
  for (std::size_t lIndex = 1; lIndex <= aCount; ++lIndex) {
    const std::string lNumber = std::to_string(lIndex);
    lQuestions.push_back({"Q" + lNumber, "wrong", "right", "other", 1, "Because of " + lNumber + ".", "scene"});
  }
  return lQuestions;
}

// The app's main scene on a device of its own: one per case of a table.
class Play {
public:
  Play() {
    mHarness.SetDevice(mData.Path());
    std::string lErrors;
    EXPECT_TRUE(mHarness.LoadSceneFile("main", &lErrors)) << lErrors;
  }

  // The quiz screen after its intro, or E01's picture quiz after its description; the path of
  // the answers' parent.
  std::string Start(bool aEpisodeQuiz, std::size_t aQuestions) {
    if (aEpisodeQuiz) {
      app::Quiz::Instance->Load(Questions(aQuestions));
      app::Main::Instance->ShowQuiz();
      mHarness.Step();
      test::Tap(mHarness, "/Canvas/Quiz/Screen/Intro/Card/Start");
      return "/Canvas/Quiz/Screen/Body";
    }
    const auto& lEpisode = app::Library::Instance->mEpisodes.front();
    lEpisode->mGame->GetComponent<app::Game15>()->mQuestions = Questions(aQuestions);
    app::Game::Instance->Load(lEpisode->mGameDescription, lEpisode->mGame);
    app::Main::Instance->ShowGame();
    mHarness.Step();
    test::Tap(mHarness, "/Canvas/Game/Screen/Info/Card/Start");
    return "/Canvas/Game/Screen/Games/E01Quiz";
  }
  const platform::Text& Reason(const std::string& aParent) {
    return *mHarness.Find(aParent + "/Reason")->GetComponent<platform::Text>();
  }
  bool Shown(const std::string& aPath) { return mHarness.Find(aPath)->IsActiveInHierarchy(); }
  void Tap(const std::string& aPath) { test::Tap(mHarness, aPath); }

  test::TempDir mData;
  test::Harness mHarness;
};

TEST(QuizInPlay, TheReasonShowsUnderTheAnswersAfterAnyAnswerUntilTheNextQuestion) {
  for (const bool lEpisodeQuiz : {true, false}) {
    SCOPED_TRACE(lEpisodeQuiz ? "the episode quiz" : "E01's picture quiz");
    Play lPlay;
    const std::string lBody = lPlay.Start(lEpisodeQuiz, 8);
    EXPECT_FALSE(lPlay.Shown(lBody + "/Reason")) << "hidden while the question is open";
    // A wrong answer, then a right one: the reason comes whichever was tapped.
    for (const auto& [lTapped, lNumber] : {std::pair{"A0", "1"}, std::pair{"A1", "2"}}) {
      lPlay.Tap(lBody + "/" + lTapped);
      EXPECT_TRUE(lPlay.Shown(lBody + "/Reason"));
      EXPECT_EQ(lPlay.Reason(lBody).GetText(), std::string("Because of ") + lNumber + ".");
      lPlay.mHarness.StepSeconds(app::Quiz::kContinueDelay);
      EXPECT_FALSE(lPlay.Shown(lBody + "/Reason")) << "the next question hides it";
    }
  }
}

TEST(QuizInPlay, AQuestionWithoutAReasonShowsNone) {
  Play lPlay;
  app::Quiz::Instance->Load({{"Q", "a", "b", "c", 0, "", ""}});
  app::Main::Instance->ShowQuiz();
  lPlay.mHarness.Step();
  lPlay.Tap("/Canvas/Quiz/Screen/Intro/Card/Start");
  lPlay.Tap("/Canvas/Quiz/Screen/Body/A0");
  EXPECT_TRUE(app::Quiz::Instance->mHasAnswered);
  EXPECT_FALSE(lPlay.Shown("/Canvas/Quiz/Screen/Body/Reason"));
}

// At least half a minute to read and answer each question, besides the pause after it, however
// many questions a quiz has.
TEST(QuizInPlay, TheClockAllowsHalfAMinuteForEachQuestion) {
  for (const bool lEpisodeQuiz : {true, false}) {
    for (const std::size_t lCount : {8u, 10u}) {
      SCOPED_TRACE(std::string(lEpisodeQuiz ? "the episode quiz, " : "E01's picture quiz, ") + std::to_string(lCount));
      Play lPlay;
      lPlay.Start(lEpisodeQuiz, lCount);
      const float lLimit = lEpisodeQuiz ? app::Quiz::Instance->mTimeLimit
                                        : app::Library::Instance->mEpisodes.front()->mGame->GetComponent<app::Game15>()->mTimeLimit;
      EXPECT_GE(lLimit, static_cast<float>(lCount) * (30.0f + app::Quiz::kContinueDelay));
    }
  }
}

}  // namespace
