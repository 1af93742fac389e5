#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "quiz/AnswerState.h"

namespace platform {
class Button;
class SceneObject;
class Text;
}  // namespace platform

namespace app {

// The widget of one quiz answer: its text, its control and the three marker graphics that show
// whether it was chosen and whether it was right.
class QuizAnswer : public platform::Component {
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

  static void Describe(platform::TypeBuilder<QuizAnswer>& aType);
};

}  // namespace app
