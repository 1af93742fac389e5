#include "catalogue/QuestionData.h"

#include "platform/scene/Describe.h"

namespace app {

void QuestionData::Describe(platform::TypeBuilder<QuestionData>& aType) {
  aType.Field("mQuestion", &QuestionData::mQuestion);
  aType.Field("mAnswer1", &QuestionData::mAnswer1);
  aType.Field("mAnswer2", &QuestionData::mAnswer2);
  aType.Field("mAnswer3", &QuestionData::mAnswer3);
  aType.Field("mValidAnswerID", &QuestionData::mValidAnswerID);
}

}  // namespace app
