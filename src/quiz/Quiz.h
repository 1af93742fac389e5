#pragma once

#include <memory>
#include <string>
#include <vector>

#include "catalogue/QuestionData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "shell/ApplicationState.h"
#include "speech/Speaker.h"

namespace platform {
class AudioClip;
class AudioSource;
class SceneObject;
class Text;
}  // namespace platform

namespace app {

class QuizAnswer;
class StarRow;

// The episode quiz: three-answer questions against one time limit for the whole quiz, then a good
// summary (five right answers or more, offering the next episode) or a poor one. Entering the quiz
// screen resets it behind its intro window; a control of the window starts it.
class Quiz : public platform::Component, public Speaker {
public:
  static inline platform::Ref<Quiz> Instance;

  platform::Ref<platform::SceneObject> mRoot;  // the countdown runs only while it is active
  platform::Ref<platform::SceneObject> mInfoWindow;
  bool mIsActive = false;  // time runs and answers are taken
  std::vector<QuestionData> mData;
  int mQuestionIndex = 0;
  int mValidAnswerCount = 0;
  platform::Ref<platform::Text> mTextTime;
  float mTimeLimit = 60.0f;  // seconds for the whole quiz
  // When above 0, the quiz allows this for each question instead (mTimeLimit is set from it at Load).
  float mTimePerQuestion = 0.0f;
  float mTimeLeft = 0.0f;
  platform::Ref<platform::AudioSource> mSourceTicking;  // the last five seconds
  platform::Ref<platform::SceneObject> mQuizBody;
  platform::Ref<platform::Text> mTextQuestion;
  std::vector<platform::Ref<QuizAnswer>> mAnswers;  // the first three show the answers
  platform::Ref<platform::Text> mTextReason;         // the question's reason, after an answer
  bool mHasAnswered = false;
  platform::Ref<platform::SceneObject> mSummaryGood;
  platform::Ref<platform::SceneObject> mButtonNextEpisode;
  platform::Ref<platform::SceneObject> mSummaryBad;
  std::shared_ptr<platform::AudioClip> mMusic;
  std::shared_ptr<platform::AudioClip> mClipGoodAnswer;
  std::shared_ptr<platform::AudioClip> mClipBadAnswer;
  std::shared_ptr<platform::AudioClip> mClipWin;
  std::shared_ptr<platform::AudioClip> mClipLose;
  std::vector<platform::Ref<platform::Text>> mTextScores;  // on the summaries: "7 of 8 right!"
  platform::Ref<StarRow> mStars;                            // on the good summary: the stars, the new one celebrated

  // Right answers a good summary needs, whatever the number of questions.
  static constexpr int kGoodScore = 5;
  // Seconds from an answer to the next question.
  static constexpr float kContinueDelay = 2.5f;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // Resets the quiz and takes a copy of the episode's questions (the records themselves are shared).
  void Load(const std::vector<QuestionData>& aData);
  void Reset();
  // Sets the quiz component's own object active or not.
  void SetActive(bool aActive);
  void StartQuiz();
  void SetupQuestion(int aIndex);
  // aIndex: the chosen answer's position in mAnswers.
  void SelectAnswer(int aIndex);
  void ContinueQuiz();
  // Shows the good or the poor summary with the score, and records the score in the progress.
  void ShowSummary();
  void Restart();
  // The remaining time as "mm:ss", counting a started second as a whole one.
  void SetTimeText(float aTime);
  // "7 of 8 right!"
  static std::string ScoreText(int aScore, int aQuestions);
  void OnAppStateChange(ApplicationState aState);
  // Reads the current question and its answers aloud again (a speaker button on the quiz screen).
  void SpeakAgain() override;

  static void Describe(platform::TypeBuilder<Quiz>& aType);
};

}  // namespace app
