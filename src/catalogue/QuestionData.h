#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Described.h"

namespace app {

// One quiz question with three answers. mValidAnswerID is the index of the right answer, counted
// from 0 (0: mAnswer1, 1: mAnswer2, 2: mAnswer3).
class QuestionData {
public:
  std::string mQuestion;
  std::string mAnswer1;
  std::string mAnswer2;
  std::string mAnswer3;
  std::int32_t mValidAnswerID = 0;

  static void Describe(platform::TypeBuilder<QuestionData>& aType);
};

}  // namespace app
