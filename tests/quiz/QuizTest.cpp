// Quiz, the episode quiz: entering and starting it, answers and their markers, one time limit for
// the whole quiz, the summaries and their sounds, restarting, and late continuations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/Library.h"
#include "platform/device/Device.h"
#include "platform/device/Trace.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/Progress.h"
#include "quiz/Quiz.h"
#include "quiz/QuizAnswer.h"
#include "shell/Main.h"
#include "support/Harness.h"

namespace {

using app::AnswerState;
using app::QuestionData;
using app::Quiz;

// Builds the JSON of one answer as a string literal: a button whose QuizAnswer names its three
// markers and its text by paths relative to itself. Name must be a string literal, since it is
// joined to the raw strings around it at compile time.
#define MT_ANSWER(Name)                                                                                              \
  R"({"name": ")" Name R"(", "components": [{"type": "Button"}, {"type": "QuizAnswer", "mAnswerCorrect": "Right",)" \
  R"( "mAnswerIncorrect": "Wrong", "mAnswerInactive": "Grey", "mTextAnswer": "Text", "mButton": "."}],)"             \
  R"( "children": [{"name": "Right", "active": false}, {"name": "Wrong", "active": false},)"                        \
  R"( {"name": "Grey", "active": false}, {"name": "Text", "components": [{"type": "Text"}]}]})"

// A small scene wired like the quiz needs it. The Quiz component sits on /Controller, outside
// /Canvas/Quiz, so it is not switched off with the screen that starts inactive. Two episodes are
// enough to tell the last one from one that has a successor.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Library"}, {"name": "Video"}, {"name": "Game"},
    {"name": "Quiz", "active": false, "children": [
      {"name": "Intro", "active": false},
      {"name": "Time", "components": [{"type": "Text"}]},
      {"name": "Body", "children": [{"name": "Question", "components": [{"type": "Text"}]}, )" MT_ANSWER("A0") ", " MT_ANSWER("A1") ", " MT_ANSWER("A2") R"(]},
      {"name": "Good", "active": false, "children": [{"name": "Next"}, {"name": "Score", "components": [{"type": "Text"}]}]},
      {"name": "Bad", "active": false, "children": [{"name": "Score", "components": [{"type": "Text"}]}]}]}]},
  {"name": "Main", "components": [{"type": "Main", "mLibrary": "/Canvas/Library", "mVideo": "/Canvas/Video",
      "mGame": "/Canvas/Game", "mQuiz": "/Canvas/Quiz", "mEffectsSource": "Effects", "mMusicSource": "Music"}],
   "children": [{"name": "Effects", "components": [{"type": "AudioSource"}]}, {"name": "Music", "components": [{"type": "AudioSource"}]}]},
  {"name": "Catalogue", "components": [{"type": "Library", "mEpisodes": [{"mId": "E01"}, {"mId": "E02"}]}]},
  {"name": "Progress", "components": [{"type": "Progress"}]},
  {"name": "Controller", "components": [{"type": "Quiz", "mRoot": "/Canvas/Quiz", "mInfoWindow": "/Canvas/Quiz/Intro",
      "mTextTime": "/Canvas/Quiz/Time", "mSourceTicking": "Ticking", "mQuizBody": "/Canvas/Quiz/Body",
      "mTextQuestion": "/Canvas/Quiz/Body/Question",
      "mAnswers": ["/Canvas/Quiz/Body/A0", "/Canvas/Quiz/Body/A1", "/Canvas/Quiz/Body/A2"],
      "mSummaryGood": "/Canvas/Quiz/Good", "mButtonNextEpisode": "/Canvas/Quiz/Good/Next", "mSummaryBad": "/Canvas/Quiz/Bad",
      "mTextScores": ["/Canvas/Quiz/Good/Score", "/Canvas/Quiz/Bad/Score"]}],
   "children": [{"name": "Ticking", "components": [{"type": "AudioSource"}]}]}]})";

#undef MT_ANSWER

// The length is given in samples at 1000 a second, so the 4.0 second music becomes 4000 samples.
std::shared_ptr<platform::AudioClip> Clip(const std::string& aName, double aSeconds = 1.0) {
  return platform::AudioClip::Make(aName, 1000, 1, static_cast<std::int64_t>(aSeconds * 1000));
}

// Questions "Q1".."Qn" whose right answer is the third.
std::vector<QuestionData> Questions(int aCount) {
  std::vector<QuestionData> lQuestions;
  for (int lIndex = 1; lIndex <= aCount; ++lIndex) {
    const std::string lNumber = std::to_string(lIndex);
    // The 2 is the index of the third answer, and the last two fields stay empty. The number in
    // each text tells questions apart: a "yes 1" left standing beside "Q2" would fail a test.
    lQuestions.push_back({"Q" + lNumber, "no " + lNumber, "nope " + lNumber, "yes " + lNumber, 2, "", ""});
  }
  return lQuestions;
}

// Indexes into the quiz's answers. kRight has to match the valid index that Questions() writes;
// kWrong may be another index from 0 to 2.
constexpr int kRight = 2;
constexpr int kWrong = 0;

// Each test gets a new fixture, and so a new scene, data folder and sound record; nothing carries
// over from one test to the next.
class QuizScreen : public ::testing::Test {
protected:
  void SetUp() override {
    // Set before the scene loads, so that progress is kept in the test's own folder from the
    // start.
    mHarness.Service<platform::Device>().SetPersistentDataPath(mData.Path());
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(kScene, &lErrors)) << lErrors;
    mMain = mHarness.Find("/Main")->GetComponent<app::Main>();
    mQuiz = mHarness.Find("/Controller")->GetComponent<Quiz>();
    mTicking = mHarness.Find("/Controller/Ticking")->GetComponent<platform::AudioSource>();
    mMusicSource = mHarness.Find("/Main/Music")->GetComponent<platform::AudioSource>();
    // The scene text names no sounds, so they are set here. Keeping the same pointers in the
    // fixture lets Count() recognise each clip later.
    mTicking->mClip = Clip("tick");
    mQuiz->mMusic = mMusic;
    mQuiz->mClipGoodAnswer = mGood;
    mQuiz->mClipBadAnswer = mBad;
    mQuiz->mClipWin = mWin;
    mQuiz->mClipLose = mLose;
    mHarness.Step();  // the first frame: the library, and the quiz subscribes
    mAudio = platform::HeadlessAudioDevice::Of(mHarness.Engine());
  }
  // The trace is static and would outlive the fixture, so it is closed here even if a test leaves
  // early. This also runs after tests that never opened one.
  void TearDown() override { platform::Trace::Close(); }

  platform::SceneObject* Object(const std::string& aPath) { return mHarness.Find("/Canvas/Quiz/" + aPath); }
  // Looks at the object's own flag and ignores its parents. "Good/Next" can therefore be checked
  // while "Good" itself is hidden, and a true result does not mean that the object is on screen.
  bool Shown(const std::string& aPath) { return Object(aPath)->IsActiveSelf(); }
  std::string TextOf(const std::string& aPath) { return Object(aPath)->GetComponent<platform::Text>()->GetText(); }
  AnswerState StateOf(int aIndex) { return mQuiz->mAnswers[static_cast<std::size_t>(aIndex)]->mState; }

  // What the episode start and the quiz's own controls do: load, enter the screen, close the intro.
  void EnterAndStart(int aQuestions) {
    // Loading comes first, because entering the screen already lays out question one from the
    // loaded list.
    mQuiz->Load(Questions(aQuestions));
    mMain->ShowQuiz();
    mQuiz->StartQuiz();
    Object("Intro")->SetActive(false);
  }
  // Answers each question right or wrong in turn, waiting for the next question after each.
  void Answer(const std::vector<bool>& aRight) {
    // Each answer uses up kContinueDelay, 2.5 seconds, of the quiz's time. After the last question
    // the same wait leads to the summary instead of another question.
    for (bool lRight : aRight) {
      mQuiz->SelectAnswer(lRight ? kRight : kWrong);
      mHarness.StepSeconds(Quiz::kContinueDelay);
    }
  }
  // Compares pointers, not names, and counts every play since the scene began or since the last
  // ClearPlays().
  int Count(const std::shared_ptr<platform::AudioClip>& aClip) const {
    int lCount = 0;
    for (const auto& lPlay : mAudio->Plays()) lCount += lPlay.mClip == aClip ? 1 : 0;
    return lCount;
  }

  // Declared before the harness and so destroyed after it: the folder is still there while the
  // engine shuts down.
  test::TempDir mData;
  test::Harness mHarness;  // 60 frames a second
  // This and the pointers below are borrowed from the harness and filled in SetUp(); they must not
  // be deleted or used after it.
  app::Main* mMain = nullptr;
  Quiz* mQuiz = nullptr;
  platform::AudioSource* mTicking = nullptr;
  platform::AudioSource* mMusicSource = nullptr;
  platform::HeadlessAudioDevice* mAudio = nullptr;
  std::shared_ptr<platform::AudioClip> mMusic = Clip("music", 4.0);
  std::shared_ptr<platform::AudioClip> mGood = Clip("good");
  std::shared_ptr<platform::AudioClip> mBad = Clip("bad");
  std::shared_ptr<platform::AudioClip> mWin = Clip("win");
  std::shared_ptr<platform::AudioClip> mLose = Clip("lose");
};

TEST_F(QuizScreen, EnteringResetsBehindTheIntroWindowAndNothingRunsUntilTheStart) {
  mQuiz->Load(Questions(3));
  mMain->ShowQuiz();
  EXPECT_TRUE(Shown("Intro"));
  EXPECT_EQ(TextOf("Body/Question"), "1.) Q1");
  EXPECT_EQ(TextOf("Body/A0/Text"), "no 1");
  EXPECT_EQ(TextOf("Body/A2/Text"), "yes 1");
  // The scene sets no time limit, so this is the component's own default of 60 seconds, whatever
  // the number of questions.
  EXPECT_EQ(TextOf("Time"), "01:00");
  mQuiz->SelectAnswer(kRight);  // before the start
  mHarness.StepSeconds(3.0);
  EXPECT_EQ(StateOf(kRight), AnswerState::Normal);
  EXPECT_EQ(TextOf("Time"), "01:00") << "the time does not run";
  EXPECT_FALSE(mMusicSource->IsPlaying());

  mQuiz->StartQuiz();
  EXPECT_TRUE(mMusicSource->IsPlaying());
  EXPECT_EQ(mMusicSource->mClip, mMusic);
  EXPECT_TRUE(mMusicSource->mLoop);
  // 58.9 seconds are left, and rounding up shows them as 59.
  mHarness.StepSeconds(1.1);
  EXPECT_EQ(TextOf("Time"), "00:59") << "a started second counts whole";
}

TEST_F(QuizScreen, AChosenAnswerShowsItsMarkerAndGreysTheOthersWithoutRevealingTheRightOne) {
  struct Case {
    int mChoice;
    AnswerState mChosen;
    const std::shared_ptr<platform::AudioClip>* mSound;
  };
  for (const Case& lCase : {Case{kRight, AnswerState::Correct, &mGood}, Case{kWrong, AnswerState::Incorrect, &mBad}}) {
    SCOPED_TRACE(lCase.mChoice);
    // Both cases run on one screen, so the plays of the first must be dropped before the second is
    // counted. EnterAndStart() then resets the quiz, which the first case left running at question
    // two.
    mAudio->ClearPlays();
    EnterAndStart(3);
    mQuiz->SelectAnswer(lCase.mChoice);
    for (int lIndex = 0; lIndex < 3; ++lIndex) {
      EXPECT_EQ(StateOf(lIndex), lIndex == lCase.mChoice ? lCase.mChosen : AnswerState::Inactive) << lIndex;
    }
    EXPECT_EQ(Count(*lCase.mSound), 1);
    EXPECT_EQ(mQuiz->mValidAnswerCount, lCase.mChoice == kRight ? 1 : 0);

    // Another tap, or the same one, within the pause does nothing.
    mQuiz->SelectAnswer(1);
    mQuiz->SelectAnswer(lCase.mChoice);
    EXPECT_EQ(StateOf(1), AnswerState::Inactive);
    // The sum over both sounds also catches a repeated tap that would play the other one.
    EXPECT_EQ(Count(mGood) + Count(mBad), 1);

    // 2.4 seconds is just short of the pause, so question one still stands; the next 0.1 completes
    // the 2.5.
    mHarness.StepSeconds(Quiz::kContinueDelay - 0.1);
    EXPECT_EQ(TextOf("Body/Question"), "1.) Q1");
    mHarness.StepSeconds(0.1);
    EXPECT_EQ(TextOf("Body/Question"), "2.) Q2");
    EXPECT_EQ(TextOf("Body/A2/Text"), "yes 2");
    for (int lIndex = 0; lIndex < 3; ++lIndex) EXPECT_EQ(StateOf(lIndex), AnswerState::Normal) << lIndex;
  }
}

struct ScoreCase {
  const char* mName;
  int mQuestions;
  std::vector<bool> mAnswers;  // right or wrong, in turn
  bool mTimeOut;               // then the time runs out
  int mEpisode;                // the episode started last, of two
  bool mGood;
  bool mNextEpisode;
  const char* mScore;  // what both summaries say
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
  // instead of its raw bytes.
  friend void PrintTo(const ScoreCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }
};

class QuizScores : public QuizScreen, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(QuizScores, FiveRightAnswersInTimeMakeAGoodSummary) {
  const ScoreCase& lCase = GetParam();
  // Set before the run, because the summary decides from it whether there is a next episode to
  // offer.
  mMain->mCurrentEpisode = lCase.mEpisode;
  EnterAndStart(lCase.mQuestions);
  Answer(lCase.mAnswers);
  // Five answers have used 12.5 of the 60 seconds, so another 60 is well past the end.
  if (lCase.mTimeOut) mHarness.StepSeconds(60.0);
  EXPECT_FALSE(mQuiz->mIsActive);
  EXPECT_FALSE(Shown("Body"));
  EXPECT_EQ(Shown("Good"), lCase.mGood);
  EXPECT_EQ(Shown("Bad"), !lCase.mGood);
  EXPECT_EQ(Shown("Good/Next"), lCase.mNextEpisode);
  EXPECT_EQ(Count(mWin), lCase.mGood ? 1 : 0);
  EXPECT_EQ(Count(mLose), lCase.mGood ? 0 : 1);
  EXPECT_FALSE(mMusicSource->IsPlaying());
  // Both score texts are filled whichever summary shows, so the hidden one is checked as well.
  EXPECT_EQ(TextOf("Good/Score"), lCase.mScore);
  EXPECT_EQ(TextOf("Bad/Score"), lCase.mScore);
  // The episode's progress: its best score, and the quiz's star for a good summary.
  const app::EpisodeProgress& lProgress = app::Progress::Instance->Of(lCase.mEpisode == 0 ? "E01" : "E02");
  EXPECT_EQ(lProgress.mPassed, lCase.mGood);
  // Rebuilds the score line from the saved numbers: 5 and 6 give "5 of 6 right!". The folder is
  // new, so the best score is this run's, and a time-out is saved as 0 of 8.
  EXPECT_EQ(std::to_string(lProgress.mBest) + " of " + std::to_string(lProgress.mBestOf) + " right!", lCase.mScore);
}

// The cases sit on the edges of the rule. Four of four fails although nothing was wrong, since
// five right answers are needed, not a share; five right and then a time-out fails too; the last
// episode passes but offers no next one.
INSTANTIATE_TEST_SUITE_P(
    Runs, QuizScores,
    ::testing::Values(ScoreCase{"FiveOfSix", 6, {true, true, false, true, true, true}, false, 0, true, true, "5 of 6 right!"},
                      ScoreCase{"FourOfFour", 4, {true, true, true, true}, false, 0, false, false, "4 of 4 right!"},
                      ScoreCase{"EightOfEight", 8, {true, true, true, true, true, true, true, true}, false, 0, true, true, "8 of 8 right!"},
                      ScoreCase{"FiveRightThenTheTimeRunsOut", 8, {true, true, true, true, true}, true, 0, false, false, "0 of 8 right!"},
                      ScoreCase{"GoodOnTheLastEpisode", 6, {true, true, true, true, true, true}, false, 1, true, false, "6 of 6 right!"}),
    [](const ::testing::TestParamInfo<ScoreCase>& aInfo) { return std::string(aInfo.param.mName); });

TEST_F(QuizScreen, OneTimeLimitCoversEveryQuestionAndThePausesBetweenThem) {
  EnterAndStart(8);
  Answer({true, true});  // 5 s, pauses included
  // Two pauses of 2.5 seconds leave 55 of 60.
  EXPECT_NEAR(mQuiz->mTimeLeft, 55.0f, 0.05f);
  mHarness.StepSeconds(0.1);
  EXPECT_EQ(TextOf("Time"), "00:55");
  // 54.9 less 49.8 leaves 5.1 seconds, just above the ticking's threshold. The 0.2 that follows
  // leaves 4.9, which ticks and is still shown as 00:05.
  mHarness.StepSeconds(49.8);
  EXPECT_FALSE(mTicking->IsPlaying()) << "more than five seconds left";
  mHarness.StepSeconds(0.2);
  EXPECT_TRUE(mTicking->IsPlaying());
  EXPECT_EQ(TextOf("Time"), "00:05");
  mHarness.StepSeconds(5.0);
  EXPECT_EQ(TextOf("Time"), "00:00");
  EXPECT_TRUE(Shown("Bad"));
  EXPECT_EQ(mQuiz->mValidAnswerCount, 0) << "a time-out scores nothing";
}

TEST_F(QuizScreen, AContinuationAfterTheQuizEndedChangesNothing) {
  // Has to be set before entering, which fills the clock from it.
  mQuiz->mTimeLimit = 10.0f;
  EnterAndStart(8);
  // The answer comes at 8.5 seconds, so its continuation is due at 11.0, after the time-out at
  // 10.0. The first wait ends at 10.5, between the two, and the second at 12.5, past both.
  mHarness.StepSeconds(8.5);
  mQuiz->SelectAnswer(kRight);  // its continuation is due after the time has run out
  mHarness.StepSeconds(2.0);
  ASSERT_TRUE(Shown("Bad"));
  mHarness.StepSeconds(2.0);
  EXPECT_EQ(Count(mLose), 1);
  EXPECT_EQ(Count(mWin), 0);
  EXPECT_FALSE(Shown("Body"));
  EXPECT_FALSE(Shown("Good"));
  EXPECT_EQ(TextOf("Body/Question"), "1.) Q1");
}

TEST_F(QuizScreen, EnteringAgainAfterARunStartsOverAndRestartRunsAtOnce) {
  EnterAndStart(6);
  Answer({true, true, true, true, true, true});
  ASSERT_TRUE(Shown("Good"));
  mMain->ShowLibrary();
  // Nothing is loaded again in between: the quiz keeps its questions and entering resets the rest.
  mMain->ShowQuiz();
  EXPECT_TRUE(Shown("Intro"));
  EXPECT_TRUE(Shown("Body"));
  EXPECT_FALSE(Shown("Good"));
  EXPECT_FALSE(Shown("Good/Next"));
  EXPECT_EQ(TextOf("Body/Question"), "1.) Q1");
  EXPECT_EQ(TextOf("Time"), "01:00");
  EXPECT_EQ(mQuiz->mValidAnswerCount, 0);
  EXPECT_FALSE(mQuiz->mIsActive);

  // Ignored, because the quiz is entered but not started; the wait inside does not use up its time
  // either.
  Answer({true});
  mQuiz->StartQuiz();
  Answer({true, true});
  mQuiz->Restart();
  EXPECT_TRUE(mQuiz->mIsActive);
  EXPECT_EQ(TextOf("Body/Question"), "1.) Q1");
  EXPECT_EQ(mQuiz->mValidAnswerCount, 0);
  EXPECT_EQ(TextOf("Time"), "01:00");
  EXPECT_TRUE(mMusicSource->IsPlaying());
  // The continuation of the answer before the restart was cancelled with it.
  mHarness.StepSeconds(3.0);
  EXPECT_EQ(TextOf("Body/Question"), "1.) Q1");
}

TEST_F(QuizScreen, AnEpisodeWithoutQuestionsSetsUpNothing) {
  // With an empty list there is no first question to lay out, so the text stays as the scene has
  // it, and starting or answering must do nothing and log no error.
  mQuiz->Load({});
  mMain->ShowQuiz();
  mQuiz->StartQuiz();
  mQuiz->SelectAnswer(kRight);
  EXPECT_EQ(TextOf("Body/Question"), "");
  EXPECT_EQ(Count(mGood) + Count(mBad), 0);
  EXPECT_EQ(mHarness.ErrorCount(), 0u);
}

TEST_F(QuizScreen, TheTraceHasTheStartEachAnswerAndTheSummary) {
  test::TempDir lDir;
  std::string lError;
  ASSERT_TRUE(platform::Trace::Open(lDir / "trace.jsonl", lError)) << lError;
  EnterAndStart(6);
  Answer({true, false, true, true, true, true});
  // Closed before reading, so that the file holds every line.
  platform::Trace::Close();
  std::ifstream lIn(lDir / "trace.jsonl");
  std::vector<std::string> lQuiz;
  for (std::string lLine; std::getline(lIn, lLine);) {
    const std::size_t lAt = lLine.find("\"event\":\"quiz\"");
    // The matched text is 14 characters long; 15 skips the comma after it as well, and the 16 also
    // leaves out the closing brace. What remains is the event's own fields.
    if (lAt != std::string::npos) lQuiz.push_back(lLine.substr(lAt + 15, lLine.size() - lAt - 16));
  }
  // One start, six answers and one summary.
  ASSERT_EQ(lQuiz.size(), 8u);
  EXPECT_EQ(lQuiz[0], R"("quiz":"started","questions":6)");
  // The second answer: questions are counted from 0 here, while the screen counts from 1.
  EXPECT_EQ(lQuiz[2], R"("quiz":"answer","question":1,"index":0,"correct":false)");
  EXPECT_EQ(lQuiz[7], R"("quiz":"summary","good":true,"score":5)");
}

}  // namespace
