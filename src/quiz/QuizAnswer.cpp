/*
 * Switches one answer widget between its states and supplies the words on its marks. SetState
 * keeps the state and makes the graphics, text and button follow it; MarkText then reads the label
 * of the mark that state shows, so it has to be called after SetState. SetLit works apart from the
 * state.
 */
#include "quiz/QuizAnswer.h"

#include "platform/core/SceneObject.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace app {

void QuizAnswer::SetText(std::string aText) {
  if (mTextAnswer) mTextAnswer->SetText(std::move(aText));
}

void QuizAnswer::SetState(AnswerState aState) {
  mState = aState;
  if (mAnswerCorrect) mAnswerCorrect->SetActive(mState == AnswerState::Correct);
  if (mAnswerIncorrect) mAnswerIncorrect->SetActive(mState == AnswerState::Incorrect);
  if (mAnswerInactive) mAnswerInactive->SetActive(mState == AnswerState::Inactive);
  if (mTextAnswer) mTextAnswer->GetObject().SetActive(mState == AnswerState::Normal || mState == AnswerState::Inactive);
  if (mButton) mButton->SetInteractable(mState == AnswerState::Normal);
}

void QuizAnswer::SetLit(bool aLit) {
  // QuestionReader calls this on all its widgets for a spoken part, so nothing is touched unless
  // the light changes.
  if (mAnswerLit && mAnswerLit->IsActiveSelf() != aLit) mAnswerLit->SetActive(aLit);
}

namespace {

// The words on a mark: its label, which sits on the mark or below it.
std::string LabelOf(const platform::Ref<platform::SceneObject>& aMark) {
  if (!aMark) return {};
  const platform::Text* lLabel = aMark->GetComponent<platform::Text>();
  // A text on the mark itself wins over one on a child.
  if (lLabel == nullptr) lLabel = aMark->GetComponentInChildren<platform::Text>(true);
  return lLabel != nullptr ? lLabel->GetText() : std::string();
}

}  // namespace

std::string QuizAnswer::MarkText() const {
  if (mState == AnswerState::Correct) return LabelOf(mAnswerCorrect);
  if (mState == AnswerState::Incorrect) return LabelOf(mAnswerIncorrect);
  return {};
}

// Lists the words of both marks whatever the state, as either may come to be said; a mark without
// a label adds an empty string.
void QuizAnswer::ListSpokenTexts(std::vector<std::string>& aOut) const {
  aOut.push_back(LabelOf(mAnswerCorrect));
  aOut.push_back(LabelOf(mAnswerIncorrect));
}

void QuizAnswer::Describe(platform::TypeBuilder<QuizAnswer>& aType) {
  MT_FIELD(aType, mAnswerCorrect);
  MT_FIELD(aType, mAnswerIncorrect);
  MT_FIELD(aType, mAnswerInactive);
  MT_FIELD(aType, mTextAnswer);
  MT_FIELD(aType, mButton);
  MT_FIELD(aType, mState);
  MT_FIELD(aType, mAnswerLit);
}

MT_COMPONENT(QuizAnswer)

}  // namespace app
