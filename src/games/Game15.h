#pragma once

#include <memory>
#include <vector>

#include "catalogue/QuestionData.h"
#include "games/framework/GameLogic.h"
#include "platform/core/Ref.h"
#include "speech/Speaker.h"

namespace platform {
class AudioClip;
class Text;
}  // namespace platform

namespace app {

class QuizAnswer;

// The in-game quiz: three-answer questions of its own, markers on the chosen answer and the
// question's reason, 2.5 seconds before the next question, and a win for five right answers or more. Time, ticking, music and the
// result belong to GameLogic and the host.
class Game15 : public GameLogic, public Speaker, public SpokenTextSource {
public:
  std::vector<QuestionData> mQuestions;
  int mQuestionIndex = 0;
  int mValidAnswerCount = 0;
  platform::Ref<platform::Text> mTextQuestion;
  // The answer widgets; the first three show a question's answers.
  std::vector<platform::Ref<QuizAnswer>> mAnswers;
  platform::Ref<platform::Text> mTextReason;  // the question's reason, after an answer
  // When above 0, the game allows this for each question (mTimeLimit is set from it at each start).
  float mTimePerQuestion = 0.0f;
  bool mHasAnswered = false;
  std::shared_ptr<platform::AudioClip> mClipGoodAnswer;
  std::shared_ptr<platform::AudioClip> mClipBadAnswer;

  void OnCreate() override;
  void StartGame() override;
  void ResetGame() override;

  // The answer controls pass their position, 0 to 2. Ignored unless the game runs and the current
  // question is still open.
  void SelectAnswer(int aIndex);
  // Reads the current question and its answers aloud (when it comes up, and from a speaker button).
  void SpeakAgain() override;
  void ListSpokenTexts(std::vector<std::string>& aOut) const override;

  static void Describe(platform::TypeBuilder<Game15>& aType);

private:
  void SetupQuestion(int aIndex);
  void ContinueQuiz();
};

}  // namespace app
