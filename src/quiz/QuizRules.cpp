#include "quiz/QuizRules.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "speech/Speech.h"

namespace app::quiz_rules {

float TimeLimit(float aPerQuestion, std::size_t aCount, float aTimeLimit) {
  if (aPerQuestion <= 0.0f || aCount == 0) return aTimeLimit;
  return aPerQuestion * static_cast<float>(aCount);
}

void ShowReason(const platform::Ref<platform::Text>& aText, const std::string& aReason) {
  if (!aText) return;
  aText->SetText(aReason);
  aText->GetObject().SetActive(!aReason.empty());
}

void ShowAndSayReason(platform::Engine* aEngine, const platform::Ref<platform::Text>& aText, const std::string& aReason) {
  ShowReason(aText, aReason);
  if (aEngine == nullptr) return;
  if (aReason.empty()) {
    Speech::Get(*aEngine).Stop();
  } else {
    Speech::Get(*aEngine).Speak(aReason);
  }
}

}  // namespace app::quiz_rules
