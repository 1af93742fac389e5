/*
 * Collects a question's texts for speech in the order question, answers, reason, leaving out empty
 * ones, and lists its fields by name for the platform's type description.
 */
#include "catalogue/QuestionData.h"

#include "platform/scene/Describe.h"

namespace app {

void QuestionData::ListSpokenTexts(std::vector<std::string>& aOut) const {
  for (const std::string* lText : {&mQuestion, &mAnswer1, &mAnswer2, &mAnswer3, &mReason}) {
    if (!lText->empty()) aOut.push_back(*lText);
  }
}

void QuestionData::Describe(platform::TypeBuilder<QuestionData>& aType) {
  MT_FIELD(aType, mQuestion);
  MT_FIELD(aType, mAnswer1);
  MT_FIELD(aType, mAnswer2);
  MT_FIELD(aType, mAnswer3);
  MT_FIELD(aType, mValidAnswerID);
  MT_FIELD(aType, mReason);
  MT_FIELD(aType, mScene);
}

}  // namespace app
