#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Described.h"

namespace app {

// One quiz question with three answers. mValidAnswerID is the index of the right answer, counted
// from 0 (0: mAnswer1, 1: mAnswer2, 2: mAnswer3). mReason is the one line that says why the right
// answer is right, shown after any answer; mScene names the scene of the episode's storyboard that
// teaches it.
class QuestionData {
public:
  std::string mQuestion;
  std::string mAnswer1;
  std::string mAnswer2;
  std::string mAnswer3;
  std::int32_t mValidAnswerID = 0;
  std::string mReason;
  std::string mScene;

  // The texts a child hears of it: the question, the three answers and the reason.
  void ListSpokenTexts(std::vector<std::string>& aOut) const;

  static void Describe(platform::TypeBuilder<QuestionData>& aType);
};

}  // namespace app
