/*
 * Runs the quiz from loaded questions to a recorded score. Load or entering the quiz screen resets
 * it and puts up the first question silently; StartQuiz then sets mIsActive, which lets OnFrame
 * count down and SelectAnswer take a choice. An answer schedules ContinueQuiz, which moves to the
 * next question or to ShowSummary, and running out of time leads there too. mIsActive and
 * mHasAnswered are the gates these steps share, so the order in which they are set matters.
 */
#include "quiz/Quiz.h"

#include <algorithm>
#include <cmath>

#include "games/framework/GameLogic.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/device/Trace.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Text.h"
#include "progress/Progress.h"
#include "progress/StarRow.h"
#include "quiz/QuestionReader.h"
#include "quiz/QuizAnswer.h"
#include "quiz/QuizRules.h"
#include "shell/Main.h"
#include "speech/Speech.h"
#include "speech/SpeechPattern.h"

namespace app {

namespace {

// How many of the answer widgets show a question's answers.
constexpr std::size_t kAnswerCount = 3;

void PlayOnce(const std::shared_ptr<platform::AudioClip>& aClip) {
  if (Main::Instance) Main::Instance->PlayEffect(aClip);
}

void StopMusic() {
  if (Main::Instance) Main::Instance->StopMusic();
}

// The summary's score as ScoreText writes it, which the summary reads with its other words: said in
// parts, with a voice for every score up to this many questions.
const SpeechPattern kScoreSpoken{"{} of {} right!", 0, 30};

}  // namespace

void Quiz::OnCreate() {
  if (!Instance) Instance = this;
  if (mSourceTicking && GetEngine() != nullptr) Speech::Get(*GetEngine()).Duck(*mSourceTicking);
}

void Quiz::SpeakAgain() {
  // The cast also turns a negative index into a huge one, so this single test covers both ends of
  // the range and an empty quiz.
  if (GetEngine() == nullptr || static_cast<std::size_t>(mQuestionIndex) >= mData.size()) return;
  QuestionReader::Read(*GetEngine(), mData[static_cast<std::size_t>(mQuestionIndex)], mAnswers);
}

void Quiz::OnFirstFrame() {
  if (Main::Instance) Main::Instance->OnStateChanged.Subscribe(this, &Quiz::OnAppStateChange);
}

void Quiz::Load(const std::vector<QuestionData>& aData) {
  // Set before Reset, which copies the limit into mTimeLeft: 8 questions at 15 seconds give 120.
  // The result replaces mTimeLimit, so a later Load without questions keeps the last limit.
  mTimeLimit = quiz_rules::TimeLimit(mTimePerQuestion, aData.size(), mTimeLimit);
  Reset();
  mData = aData;
  if (!mData.empty()) SetupQuestion(0);
}

// Leaves mData, mHasAnswered and the reason line as they are; SetupQuestion, which the methods
// here run next when there are questions, clears the last two.
void Quiz::Reset() {
  mIsActive = false;
  mTimeLeft = mTimeLimit;
  SetTimeText(mTimeLeft);
  StopMusic();
  if (mSourceTicking && mSourceTicking->IsPlaying()) mSourceTicking->Stop();
  mQuestionIndex = 0;
  mValidAnswerCount = 0;
  if (mQuizBody) mQuizBody->SetActive(true);
  for (const platform::Ref<QuizAnswer>& lAnswer : mAnswers) {
    if (lAnswer) lAnswer->SetState(AnswerState::Normal);
  }
  if (mSummaryGood) mSummaryGood->SetActive(false);
  if (mButtonNextEpisode) mButtonNextEpisode->SetActive(false);
  if (mSummaryBad) mSummaryBad->SetActive(false);
  // A continuation left from an answer given less than 2.5 seconds ago would otherwise fire in a
  // restarted quiz and skip its first question.
  CancelScheduled("ContinueQuiz");
}

void Quiz::SetActive(bool aActive) { GetObject().SetActive(aActive); }

void Quiz::OnAppStateChange(ApplicationState aState) {
  if (aState != ApplicationState::Quiz) return;
  Reset();
  if (mInfoWindow) mInfoWindow->SetActive(true);
  // Reset has set the index to 0 and mIsActive to false, so this shows the first question without
  // reading it.
  if (!mData.empty()) SetupQuestion(mQuestionIndex);
}

// Does not refill mTimeLeft or go back to the first question; it relies on an earlier Reset for
// that.
void Quiz::StartQuiz() {
  mIsActive = true;
  platform::Trace::Write("quiz", {{"quiz", "started"}, {"questions", static_cast<int>(mData.size())}});
  if (Main::Instance) Main::Instance->PlayMusic(mMusic);
  SpeakAgain();
}

void Quiz::SetupQuestion(int aIndex) {
  if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= mData.size()) {
    platform::Log::Error("Quiz.SetupQuestion(): no question " + std::to_string(aIndex) + " (the quiz has " +
                         std::to_string(mData.size()) + ")");
    return;
  }
  mQuestionIndex = aIndex;
  const QuestionData& lQuestion = mData[static_cast<std::size_t>(aIndex)];
  if (mTextQuestion) mTextQuestion->SetText(std::to_string(aIndex + 1) + ".) " + lQuestion.mQuestion);
  for (const platform::Ref<QuizAnswer>& lAnswer : mAnswers) {
    if (lAnswer) lAnswer->SetState(AnswerState::Normal);
  }
  const std::string* const lTexts[kAnswerCount] = {&lQuestion.mAnswer1, &lQuestion.mAnswer2, &lQuestion.mAnswer3};
  for (std::size_t lIndex = 0; lIndex < kAnswerCount && lIndex < mAnswers.size(); ++lIndex) {
    if (mAnswers[lIndex]) mAnswers[lIndex]->SetText(*lTexts[lIndex]);
  }
  quiz_rules::ShowReason(mTextReason, "");
  mHasAnswered = false;
  // Before the start the intro window is read; StartQuiz reads the first question.
  if (mIsActive) SpeakAgain();
}

void Quiz::SelectAnswer(int aIndex) {
  // Without the second test, a tap during the pause after an answer would count again and schedule
  // another continuation.
  if (!mIsActive || mHasAnswered) return;
  if (static_cast<std::size_t>(mQuestionIndex) >= mData.size()) return;  // a quiz without questions
  if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= mAnswers.size()) {
    platform::Log::Error("Quiz.SelectAnswer(): no answer " + std::to_string(aIndex) + " (the quiz has " +
                         std::to_string(mAnswers.size()) + ")");
    return;
  }
  mHasAnswered = true;
  // mValidAnswerID counts from 0, like the positions in mAnswers.
  const bool lCorrect = aIndex == mData[static_cast<std::size_t>(mQuestionIndex)].mValidAnswerID;
  platform::Trace::Write("quiz", {{"quiz", "answer"}, {"question", mQuestionIndex}, {"index", aIndex}, {"correct", lCorrect}});
  PlayOnce(lCorrect ? mClipGoodAnswer : mClipBadAnswer);
  // Has to come before MarkOf below, which picks the mark by the state set here.
  for (std::size_t lIndex = 0; lIndex < mAnswers.size(); ++lIndex) {
    if (!mAnswers[lIndex]) continue;
    if (lIndex == static_cast<std::size_t>(aIndex)) {
      mAnswers[lIndex]->SetState(lCorrect ? AnswerState::Correct : AnswerState::Incorrect);
    } else {
      mAnswers[lIndex]->SetState(AnswerState::Inactive);
    }
  }
  // The answers still to be read are not wanted now: the reason says why the right one is right.
  quiz_rules::ShowAndSayReason(GetEngine(), mTextReason, mData[static_cast<std::size_t>(mQuestionIndex)].mReason,
                               quiz_rules::MarkOf(mAnswers, aIndex));
  if (lCorrect) ++mValidAnswerCount;
  Schedule("ContinueQuiz", kContinueDelay);
}

void Quiz::ContinueQuiz() {
  // A continuation that comes after the quiz ended (the time ran out during the pause after an
  // answer) would show a second summary or a question on top of the first one.
  if (!mIsActive) return;
  // With 8 questions, index 6 leads to 7, and 7 to the summary. The size is cast before
  // subtracting, since an unsigned 0 - 1 would wrap.
  if (mQuestionIndex < static_cast<int>(mData.size()) - 1) {
    SetupQuestion(mQuestionIndex + 1);
  } else {
    ShowSummary();
  }
}

void Quiz::OnFrame() {
  if (!mRoot || !mRoot->IsActiveSelf() || !mIsActive) return;
  mTimeLeft = std::clamp(mTimeLeft - platform::Time::DeltaTime(), 0.0f, mTimeLimit);
  SetTimeText(mTimeLeft);
  // Started whenever it is not playing, so a clip shorter than the remaining time starts over.
  if (mTimeLeft > 0.0f && mTimeLeft <= 5.0f && mSourceTicking && !mSourceTicking->IsPlaying()) mSourceTicking->Play();
  if (mTimeLeft <= 0.0f) {
    // Running out of time forfeits the answers so far: 6 right out of 8 become 0, which shows the
    // poor summary and is what gets recorded.
    mValidAnswerCount = 0;
    ShowSummary();
  }
}

void Quiz::ShowSummary() {
  // Keeps OnFrame from ending the quiz again on the next frame, and a pending ContinueQuiz from
  // going on.
  mIsActive = false;
  StopMusic();
  if (mQuizBody) mQuizBody->SetActive(false);
  const bool lGood = mValidAnswerCount >= kGoodScore;
  platform::Trace::Write("quiz", {{"quiz", "summary"}, {"good", lGood}, {"score", mValidAnswerCount}});
  const int lQuestions = static_cast<int>(mData.size());
  for (const platform::Ref<platform::Text>& lText : mTextScores) {
    if (lText) lText->SetText(ScoreText(mValidAnswerCount, lQuestions));
  }
  std::vector<Progress::Star> lEarned;
  // Recorded for a poor score too, and before the stars are shown, since CelebrateCurrent reads
  // the progress back. A true result is taken as the Passed star being newly earned.
  if (Progress::Instance && Progress::Instance->RecordQuiz(Progress::CurrentEpisodeId(), mValidAnswerCount, lQuestions)) {
    lEarned.push_back(Progress::Star::Passed);
  }
  if (!lGood) {
    PlayOnce(mClipLose);
    if (mSummaryBad) mSummaryBad->SetActive(true);
    return;
  }
  PlayOnce(mClipWin);
  if (mButtonNextEpisode) mButtonNextEpisode->SetActive(Main::Instance && Main::Instance->CanShowNextEpisode());
  if (mSummaryGood) mSummaryGood->SetActive(true);
  // An empty lEarned still colours the stars, without sound or animation.
  if (mStars) mStars->CelebrateCurrent(lEarned);
}

// Has to keep the wording of kScoreSpoken, or the score no longer fits that pattern.
std::string Quiz::ScoreText(int aScore, int aQuestions) {
  return std::to_string(aScore) + " of " + std::to_string(aQuestions) + " right!";
}

void Quiz::Restart() {
  // In this order the question is read once: SetupQuestion is silent while mIsActive is false, and
  // StartQuiz reads it.
  Reset();
  if (!mData.empty()) SetupQuestion(0);
  StartQuiz();
}

void Quiz::SetTimeText(float aTime) {
  // The mini-games' label, so that a child reads every countdown of the app alike.
  if (mTextTime) mTextTime->SetText(GameLogic::TimeLabel(aTime));
}

void Quiz::Describe(platform::TypeBuilder<Quiz>& aType) {
  MT_FIELD(aType, mRoot);
  MT_FIELD(aType, mInfoWindow);
  MT_FIELD(aType, mIsActive);
  MT_FIELD(aType, mData);
  MT_FIELD(aType, mQuestionIndex);
  MT_FIELD(aType, mValidAnswerCount);
  MT_FIELD(aType, mTextTime);
  MT_FIELD(aType, mTimeLimit);
  MT_FIELD(aType, mTimePerQuestion);
  MT_FIELD(aType, mTimeLeft);
  MT_FIELD(aType, mSourceTicking);
  MT_FIELD(aType, mQuizBody);
  MT_FIELD(aType, mTextQuestion);
  MT_FIELD(aType, mAnswers);
  MT_FIELD(aType, mTextReason);
  MT_FIELD(aType, mHasAnswered);
  MT_FIELD(aType, mSummaryGood);
  MT_FIELD(aType, mButtonNextEpisode);
  MT_FIELD(aType, mSummaryBad);
  MT_FIELD(aType, mMusic);
  MT_FIELD(aType, mClipGoodAnswer);
  MT_FIELD(aType, mClipBadAnswer);
  MT_FIELD(aType, mClipWin);
  MT_FIELD(aType, mClipLose);
  MT_FIELD(aType, mTextScores);
  MT_FIELD(aType, mStars);
  // Registered under literal names, so renaming a method does not rename its operation.
  aType.Operation("Reset", &Quiz::Reset);
  aType.Operation("SetActive", &Quiz::SetActive);
  aType.Operation("StartQuiz", &Quiz::StartQuiz);
  aType.Operation("SetupQuestion", &Quiz::SetupQuestion);
  aType.Operation("SelectAnswer", &Quiz::SelectAnswer);
  aType.Operation("ContinueQuiz", &Quiz::ContinueQuiz);
  aType.Operation("ShowSummary", &Quiz::ShowSummary);
  aType.Operation("Restart", &Quiz::Restart);
}

MT_COMPONENT(Quiz)

}  // namespace app
