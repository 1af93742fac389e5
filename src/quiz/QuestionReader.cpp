/*
 * Hands a question and its three answers to Speech as four parts and, from the callback, lights
 * the widget whose answer is being read.
 */
#include "quiz/QuestionReader.h"

#include "catalogue/QuestionData.h"
#include "quiz/QuizAnswer.h"
#include "speech/Speech.h"

namespace app {

void QuestionReader::Read(platform::Engine& aEngine, const QuestionData& aQuestion,
                          const std::vector<platform::Ref<QuizAnswer>>& aAnswers) {
  // The callback keeps its own list, so it does not depend on aAnswers after Read has returned.
  const std::vector<platform::Ref<QuizAnswer>> lAnswers = aAnswers;
  // Part 0 is the question, parts 1 to 3 the answers.
  Speech::Get(aEngine).SpeakInTurn({aQuestion.mQuestion, aQuestion.mAnswer1, aQuestion.mAnswer2, aQuestion.mAnswer3},
                                   [lAnswers](int aPart) {
                                     for (std::size_t lIndex = 0; lIndex < lAnswers.size(); ++lIndex) {
                                       // Part 2 lights index 1 and puts out the others; part 0
                                       // lights none.
                                       if (lAnswers[lIndex]) lAnswers[lIndex]->SetLit(aPart == static_cast<int>(lIndex) + 1);
                                     }
                                   });
}

}  // namespace app
