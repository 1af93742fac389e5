#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "quiz/AnswerState.h"
#include "speech/Speaker.h"

namespace platform {
class Button;
class SceneObject;
class Text;
}  // namespace platform

namespace app {

// The widget of one quiz answer: its text, its control and the three marker graphics that show
// whether it was chosen and whether it was right. The marks' words ("Right!", "Not this one") are
// said when they appear, before the reason.
class QuizAnswer : public platform::Component, public SpokenTextSource {
public:
  platform::Ref<platform::SceneObject> mAnswerCorrect;
  platform::Ref<platform::SceneObject> mAnswerIncorrect;
  platform::Ref<platform::SceneObject> mAnswerInactive;
  platform::Ref<platform::Text> mTextAnswer;
  platform::Ref<platform::Button> mButton;
  AnswerState mState = AnswerState::Normal;
  platform::Ref<platform::SceneObject> mAnswerLit;  // shown while the answer is read aloud

  void SetText(std::string aText);
  // Shows the marker of aState (none for Normal), hides the text while it is Correct or Incorrect,
  // and keeps the control pressable only while it is Normal.
  void SetState(AnswerState aState);
  // Lights the answer while its text is read aloud.
  void SetLit(bool aLit);
  // The words of the mark shown now (Correct or Incorrect); empty while none is.
  std::string MarkText() const;
  void ListSpokenTexts(std::vector<std::string>& aOut) const override;

  static void Describe(platform::TypeBuilder<QuizAnswer>& aType);
};

}  // namespace app
