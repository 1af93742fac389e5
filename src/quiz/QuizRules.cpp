/*
 * Works out the time limit, shows the reason line and speaks what follows an answer; these
 * functions keep no state and skip absent widgets.
 */
#include "quiz/QuizRules.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "quiz/QuizAnswer.h"
#include "speech/Speech.h"

namespace app::quiz_rules {

float TimeLimit(float aPerQuestion, std::size_t aCount, float aTimeLimit) {
  // With no questions the product would be 0, so the given limit stands. 10 questions at 12.5
  // seconds give 125.
  if (aPerQuestion <= 0.0f || aCount == 0) return aTimeLimit;
  return aPerQuestion * static_cast<float>(aCount);
}

void ShowReason(const platform::Ref<platform::Text>& aText, const std::string& aReason) {
  if (!aText) return;
  aText->SetText(aReason);
  aText->GetObject().SetActive(!aReason.empty());
}

std::string MarkOf(const std::vector<platform::Ref<QuizAnswer>>& aAnswers, int aIndex) {
  if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= aAnswers.size() || !aAnswers[static_cast<std::size_t>(aIndex)]) return {};
  return aAnswers[static_cast<std::size_t>(aIndex)]->MarkText();
}

void ShowAndSayReason(platform::Engine* aEngine, const platform::Ref<platform::Text>& aText, const std::string& aReason,
                      const std::string& aMark) {
  // Shown even without an engine, which only the speech needs.
  ShowReason(aText, aReason);
  if (aEngine == nullptr) return;
  std::vector<std::string> lSaid;
  // The mark's words come first; empty texts are dropped.
  for (const std::string* lText : {&aMark, &aReason}) {
    if (!lText->empty()) lSaid.push_back(*lText);
  }
  if (lSaid.empty()) {
    // With nothing new to say, the reading of the answers still has to be cut.
    Speech::Get(*aEngine).Stop();
  } else {
    Speech::Get(*aEngine).SpeakInTurn(std::move(lSaid));
  }
}

}  // namespace app::quiz_rules
