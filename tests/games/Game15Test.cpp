// Game15, the in-game quiz: questions, markers, the 2.5 s continuation, the pass mark of five, and
// how it ends through the host.
#include <gtest/gtest.h>

#include <ostream>

#include "GameScene.h"

namespace {

// Answers are chosen by position: kWrong is the first tile, kRight the second, and the third is a
// further wrong one.
class InGameQuiz : public test::GameScene {
protected:
  // Answers the current question and waits for the continuation.
  void AnswerAndWait(int aIndex) {
    mQuiz->SelectAnswer(aIndex);
    // This is exactly the delay before the quiz goes on, so on return the next question is up or,
    // after the last one, the result.
    mHarness.StepSeconds(2.5);
  }
  std::string Question() { return TextOf("Games/Quiz/Question"); }
  std::vector<app::AnswerState> States() {
    std::vector<app::AnswerState> lStates;
    for (int lIndex = 0; lIndex < 3; ++lIndex) lStates.push_back(Answer(lIndex).mState);
    return lStates;
  }
};

using S = app::AnswerState;

TEST_F(InGameQuiz, TheResetSetsUpTheFirstQuestionBehindTheDescription) {
  // The game is entered but not started, so these texts must come from the reset alone.
  Enter("Quiz");
  EXPECT_TRUE(Shown("Info"));
  EXPECT_EQ(Question(), "1.) Q1");
  EXPECT_EQ(TextOf("Games/Quiz/A0/Text"), "wrong 1");
  EXPECT_EQ(TextOf("Games/Quiz/A1/Text"), "right 1");
  EXPECT_EQ(TextOf("Games/Quiz/A2/Text"), "other 1");
  mQuiz->SelectAnswer(kRight);
  EXPECT_FALSE(mQuiz->mHasAnswered) << "not started: answers do nothing";
  EXPECT_EQ(States(), (std::vector<S>{S::Normal, S::Normal, S::Normal}));
  EXPECT_TRUE(Effects().empty());
}

TEST_F(InGameQuiz, AnAnswerMarksOnlyTheChosenOneAndLocksTheQuestion) {
  EnterAndStart("Quiz");
  // Clearing here means that the list checked below holds only what the answers play.
  mAudio->ClearPlays();
  mQuiz->SelectAnswer(kWrong);
  EXPECT_EQ(States(), (std::vector<S>{S::Incorrect, S::Inactive, S::Inactive})) << "the right answer is not revealed";
  // Neither call may count: the marks, the single sound and the score of 0 must stay as the first
  // answer left them.
  mQuiz->SelectAnswer(kRight);
  mQuiz->SelectAnswer(kWrong);
  EXPECT_EQ(States(), (std::vector<S>{S::Incorrect, S::Inactive, S::Inactive}));
  EXPECT_EQ(Effects(), (std::vector<std::shared_ptr<platform::AudioClip>>{mBad}));
  EXPECT_EQ(mQuiz->mValidAnswerCount, 0);

  mHarness.StepSeconds(2.4);
  EXPECT_EQ(Question(), "1.) Q1") << "the next question comes 2.5 s after the answer";
  mHarness.StepSeconds(0.1);
  EXPECT_EQ(Question(), "2.) Q2");
  EXPECT_EQ(States(), (std::vector<S>{S::Normal, S::Normal, S::Normal}));
  mQuiz->SelectAnswer(kRight);
  EXPECT_EQ(States(), (std::vector<S>{S::Inactive, S::Correct, S::Inactive}));
  EXPECT_EQ(mQuiz->mValidAnswerCount, 1);
  EXPECT_EQ(Effects().back(), mGood);
}

// Pausing holds back neither the answer nor its point, unlike the time before the start, when
// SelectAnswer does nothing.
TEST_F(InGameQuiz, APauseDoesNotStopAnswering) {
  EnterAndStart("Quiz");
  mHost->PauseGame();
  mQuiz->SelectAnswer(kRight);
  EXPECT_EQ(mQuiz->mValidAnswerCount, 1);
}

// The pass mark is five right answers, whatever the number of questions.
struct ScoreCase {
  const char* mName;
  int mQuestions;
  int mRight;
  bool mWon;
};

void PrintTo(const ScoreCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class Scoring : public InGameQuiz, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(Scoring, FiveRightAnswersWin) {
  // The questions are replaced before the game is entered, because the reset on entering already
  // shows the first one.
  mQuiz->mQuestions = test::Questions(GetParam().mQuestions);
  EnterAndStart("Quiz");
  // The first mRight answers are right and the others wrong. The last question is left out here,
  // so that the time after its answer can be checked in two steps.
  for (int lIndex = 0; lIndex < GetParam().mQuestions - 1; ++lIndex) AnswerAndWait(lIndex < GetParam().mRight ? kRight : kWrong);
  // The last answer is right only when all are. With 6 questions and 5 right, the first five score
  // and this one is wrong, which still ends at 5 and wins.
  mQuiz->SelectAnswer(GetParam().mRight == GetParam().mQuestions ? kRight : kWrong);
  mHarness.StepSeconds(2.4);
  EXPECT_FALSE(Shown("Completed") || Shown("Over")) << "the result waits for the continuation";
  mHarness.StepSeconds(0.1);
  EXPECT_EQ(Shown("Completed"), GetParam().mWon);
  EXPECT_EQ(Shown("Over"), !GetParam().mWon);
  EXPECT_EQ(mQuiz->mValidAnswerCount, GetParam().mRight);
  EXPECT_FALSE(mQuiz->mIsActive);
  EXPECT_EQ(Effects().back(), GetParam().mWon ? mHostWin : mHostLose);
}

// Four out of four loses, so the mark is a count and not a share. With eight questions the fifth
// point comes early, yet the result appears only after the last one.
INSTANTIATE_TEST_SUITE_P(Results, Scoring,
                         ::testing::Values(ScoreCase{"SixFiveRight", 6, 5, true}, ScoreCase{"SixFourRight", 6, 4, false},
                                           ScoreCase{"SixAllRight", 6, 6, true}, ScoreCase{"FourAllRight", 4, 4, false},
                                           ScoreCase{"OneRight", 1, 1, false}, ScoreCase{"EightFiveRight", 8, 5, true}),
                         [](const auto& aInfo) { return std::string(aInfo.param.mName); });

TEST_F(InGameQuiz, ARestartDuringTheContinuationStartsAgainFromQuestionOne) {
  EnterAndStart("Quiz");
  AnswerAndWait(kRight);
  mQuiz->SelectAnswer(kRight);
  ASSERT_EQ(mQuiz->mValidAnswerCount, 2);
  // The restart comes 1 s into the delay of 2.5 s. The old continuation would be due 1.5 s later,
  // well within the 3 s stepped below.
  mHarness.StepSeconds(1.0);
  mHost->RestartGame();
  EXPECT_EQ(Question(), "1.) Q1");
  EXPECT_EQ(mQuiz->mValidAnswerCount, 0);
  EXPECT_EQ(States(), (std::vector<S>{S::Normal, S::Normal, S::Normal}));
  mHarness.StepSeconds(3.0);
  EXPECT_EQ(Question(), "1.) Q1") << "the cancelled continuation never comes";
  EXPECT_TRUE(mQuiz->mIsActive);
}

TEST_F(InGameQuiz, ATimeOutIsAGameOverAndTheContinuationAfterItChangesNothing) {
  mQuiz->mQuestions = test::Questions(1);
  mQuiz->mHasTimelimit = true;
  mQuiz->mTimeLimit = 10.0f;
  EnterAndStart("Quiz");
  mHarness.StepSeconds(9.0);
  mQuiz->SelectAnswer(kRight);  // the only question, right: a continuation is pending
  // The answer came at 9 s, so its continuation is due at 11.5 s. This stops at 10.2 s, between
  // the time-out and the continuation.
  mHarness.StepSeconds(1.2);
  EXPECT_TRUE(Shown("Over"));
  EXPECT_TRUE(mQuiz->IsScheduled("ContinueQuiz")) << "a time-out does not cancel the continuation";
  mHarness.StepSeconds(2.0);
  EXPECT_FALSE(Shown("Completed"));
  // One right answer is below the pass mark, so a continuation that still took effect would end in
  // a second game over; the single losing sound rules that out.
  EXPECT_EQ(Effects(), (std::vector<std::shared_ptr<platform::AudioClip>>{mGood, mHostLose}));
}

TEST_F(InGameQuiz, ATimeOutBeforeTheLastQuestionLeavesTheLastScreenAsItWas) {
  mQuiz->mHasTimelimit = true;
  mQuiz->mTimeLimit = 2.0f;
  EnterAndStart("Quiz");
  mQuiz->SelectAnswer(kRight);
  // The time-out at 2 s comes before the continuation at 2.5 s. Both have passed after 3 s, and
  // the second question must not have replaced the first.
  mHarness.StepSeconds(3.0);
  EXPECT_TRUE(Shown("Over"));
  EXPECT_EQ(Question(), "1.) Q1");
  EXPECT_EQ(States(), (std::vector<S>{S::Inactive, S::Correct, S::Inactive}));
}

TEST_F(InGameQuiz, WithoutQuestionsNothingIsSetUpAndNothingCanBeAnswered) {
  mQuiz->mQuestions.clear();
  EnterAndStart("Quiz");
  EXPECT_EQ(Question(), "");
  mQuiz->SelectAnswer(kRight);
  // An answer that was accepted in spite of the empty list would bring its continuation within
  // these 3 s.
  mHarness.StepSeconds(3.0);
  EXPECT_TRUE(mQuiz->mIsActive);
  EXPECT_FALSE(Shown("Completed") || Shown("Over"));
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

}  // namespace
