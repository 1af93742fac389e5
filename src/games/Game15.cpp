/*
 * Runs a quiz one question at a time. SetupQuestion shows and opens a question, SelectAnswer marks
 * the choice and schedules ContinueQuiz, and that moves on or ends the game by the score.
 * mHasAnswered stays set from the tap until the next SetupQuestion, so a question takes one
 * answer.
 */
#include "games/Game15.h"

#include <string>

#include "platform/device/Trace.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Text.h"
#include "quiz/QuestionReader.h"
#include "quiz/QuizAnswer.h"
#include "quiz/QuizRules.h"
#include "shell/Main.h"

namespace app {

namespace {
constexpr float kContinueDelay = 2.5f;
// A fixed count, not a share: with 7 questions, 2 may be wrong.
constexpr int kPassMark = 5;
}  // namespace

void Game15::OnCreate() {}

void Game15::SpeakAgain() {
  // The cast turns a negative index into a huge one, so this one test also covers that case and an
  // empty list.
  if (GetEngine() == nullptr || static_cast<std::size_t>(mQuestionIndex) >= mQuestions.size()) return;
  QuestionReader::Read(*GetEngine(), mQuestions[static_cast<std::size_t>(mQuestionIndex)], mAnswers);
}

void Game15::ListSpokenTexts(std::vector<std::string>& aOut) const {
  for (const QuestionData& lQuestion : mQuestions) lQuestion.ListSpokenTexts(aOut);
}

void Game15::StartGame() {
  mTimeLimit = quiz_rules::TimeLimit(mTimePerQuestion, mQuestions.size(), mTimeLimit);
  GameLogic::StartGame();
  // Comes after the base's start because SetupQuestion reads aloud only while mIsActive is set.
  SetupQuestion(0);
}

void Game15::ResetGame() {
  mTimeLimit = quiz_rules::TimeLimit(mTimePerQuestion, mQuestions.size(), mTimeLimit);
  GameLogic::ResetGame();
  mHasAnswered = false;
  mQuestionIndex = 0;
  mValidAnswerCount = 0;
  // Cleared here as well, since SetupQuestion returns early when there are no questions.
  for (const auto& lAnswer : mAnswers) {
    if (lAnswer) lAnswer->SetState(AnswerState::Normal);
  }
  SetupQuestion(0);
  // Without this, an answer given just before the reset could still move the new run on to its
  // next question.
  CancelScheduled("ContinueQuiz");
}

void Game15::SetupQuestion(int aIndex) {
  if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= mQuestions.size()) return;
  mQuestionIndex = aIndex;
  const QuestionData& lQuestion = mQuestions[static_cast<std::size_t>(aIndex)];
  if (mTextQuestion) mTextQuestion->SetText(std::to_string(aIndex + 1) + ".) " + lQuestion.mQuestion);
  for (const auto& lAnswer : mAnswers) {
    if (lAnswer) lAnswer->SetState(AnswerState::Normal);
  }
  const std::string* const lTexts[] = {&lQuestion.mAnswer1, &lQuestion.mAnswer2, &lQuestion.mAnswer3};
  // Stops at the shorter of the two: with two widgets the third text is not shown, and a fourth
  // widget keeps its text.
  for (std::size_t lIndex = 0; lIndex < 3 && lIndex < mAnswers.size(); ++lIndex) {
    if (mAnswers[lIndex]) mAnswers[lIndex]->SetText(*lTexts[lIndex]);
  }
  quiz_rules::ShowReason(mTextReason, "");
  mHasAnswered = false;
  // Behind the description panel (before the start) the question waits to be read.
  if (mIsActive) SpeakAgain();
}

void Game15::SelectAnswer(int aIndex) {
  if (!mIsActive || mHasAnswered) return;
  if (static_cast<std::size_t>(mQuestionIndex) >= mQuestions.size()) return;
  mHasAnswered = true;
  // Both count from 0, so a mValidAnswerID of 2 means the third widget. If 1 is tapped instead,
  // that one turns Incorrect and the others Inactive; the right one is not marked.
  const bool lRight = aIndex == mQuestions[static_cast<std::size_t>(mQuestionIndex)].mValidAnswerID;
  const auto& lClip = lRight ? mClipGoodAnswer : mClipBadAnswer;
  if (lClip && Main::Instance && Main::Instance->mEffectsSource) Main::Instance->mEffectsSource->PlayOneShot(lClip);
  for (std::size_t lIndex = 0; lIndex < mAnswers.size(); ++lIndex) {
    if (!mAnswers[lIndex]) continue;
    if (static_cast<int>(lIndex) == aIndex) {
      mAnswers[lIndex]->SetState(lRight ? AnswerState::Correct : AnswerState::Incorrect);
    } else {
      mAnswers[lIndex]->SetState(AnswerState::Inactive);
    }
  }
  quiz_rules::ShowAndSayReason(GetEngine(), mTextReason, mQuestions[static_cast<std::size_t>(mQuestionIndex)].mReason,
                               quiz_rules::MarkOf(mAnswers, aIndex));
  if (lRight) ++mValidAnswerCount;
  // The name matches the operation in Describe and the one ResetGame cancels.
  Schedule("ContinueQuiz", kContinueDelay);
}

void Game15::ContinueQuiz() {
  // A time-out during the pause after an answer has ended the game already: its last screen stays.
  if (!mIsActive) return;
  // The size is made signed before 1 is taken off, so an empty list gives -1 and not a huge
  // number. With 7 questions, index 5 moves on to 6, and 6 goes to the score.
  if (mQuestionIndex < static_cast<int>(mQuestions.size()) - 1) {
    SetupQuestion(mQuestionIndex + 1);
  } else if (mValidAnswerCount >= kPassMark) {
    GameCompleted();
  } else {
    GameOver();
  }
}

void Game15::Describe(platform::TypeBuilder<Game15>& aType) {
  aType.Base<GameLogic>();
  MT_FIELD(aType, mQuestions);
  MT_FIELD(aType, mQuestionIndex);
  MT_FIELD(aType, mValidAnswerCount);
  MT_FIELD(aType, mTextQuestion);
  MT_FIELD(aType, mAnswers);
  MT_FIELD(aType, mTextReason);
  MT_FIELD(aType, mTimePerQuestion);
  MT_FIELD(aType, mHasAnswered);
  MT_FIELD(aType, mClipGoodAnswer);
  MT_FIELD(aType, mClipBadAnswer);
  aType.Operation("SelectAnswer", &Game15::SelectAnswer);
  aType.Operation("ContinueQuiz", &Game15::ContinueQuiz);
}

MT_COMPONENT(Game15)

}  // namespace app
