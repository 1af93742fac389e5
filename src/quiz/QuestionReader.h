#pragma once

#include <vector>

#include "platform/core/Ref.h"

namespace platform {
class Engine;
}

namespace app {

class QuestionData;
class QuizAnswer;

// Reads a question aloud, then each of its three answers, lighting each answer widget while its
// text is read; the light goes out when the reading ends or is cut (an answer tapped meanwhile is
// taken at once). The episode quiz and the in-game quiz read alike.
class QuestionReader {
public:
  static void Read(platform::Engine& aEngine, const QuestionData& aQuestion,
                   const std::vector<platform::Ref<QuizAnswer>>& aAnswers);
};

}  // namespace app
