#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {
class Engine;
class Text;
}  // namespace platform

namespace app {

class QuizAnswer;

// What the episode quiz and the in-game quiz do alike.
namespace quiz_rules {

// A young reader's time: aPerQuestion seconds for each of aCount questions, when aPerQuestion is
// set (above 0); else the scene's aTimeLimit for the whole quiz.
float TimeLimit(float aPerQuestion, std::size_t aCount, float aTimeLimit);

// The reason line under the answers: shown with aReason after an answer (right or wrong), hidden
// while a question is open (aReason empty) and for a question that has none.
void ShowReason(const platform::Ref<platform::Text>& aText, const std::string& aReason);
// The words of the mark shown on answer aIndex; empty for an answer that is not there.
std::string MarkOf(const std::vector<platform::Ref<QuizAnswer>>& aAnswers, int aIndex);
// After an answer: the mark that appeared on it (aMark: "Right!", "Not this one") said, then the
// reason shown and read aloud; the answers still being read are stopped, since they are not wanted
// any more.
void ShowAndSayReason(platform::Engine* aEngine, const platform::Ref<platform::Text>& aText, const std::string& aReason,
                      const std::string& aMark);

}  // namespace quiz_rules
}  // namespace app
