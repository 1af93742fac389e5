/*
 * Collects the texts of a panel and passes them to Speech, either queued when the panel appears or
 * at once when Speak is called.
 */
#include "speech/SpeakText.h"

#include "platform/core/SceneObject.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Text.h"
#include "speech/Speech.h"

namespace app {

std::vector<std::string> SpeakText::Texts(bool aHiddenToo) const {
  if (!mText.empty()) return {mText};
  std::vector<std::string> lTexts;
  for (const platform::Ref<platform::Text>& lLabel : mLabels) {
    if (lLabel && (aHiddenToo || lLabel->GetObject().IsActiveInHierarchy())) lTexts.push_back(lLabel->GetText());
  }
  // Tests for an empty list of labels, not an empty result: when every listed label is hidden,
  // nothing is read and the own label is not used instead.
  if (mLabels.empty()) {
    if (const platform::Text* lOwn = GetComponent<platform::Text>()) lTexts.push_back(lOwn->GetText());
  }
  return lTexts;
}

void SpeakText::ListSpokenTexts(std::vector<std::string>& aOut) const {
  // Hidden labels are included, because they may be shown and read later in play.
  for (std::string& lText : Texts(true)) aOut.push_back(std::move(lText));
}

void SpeakText::OnShown() {
  if (!mOnShown) return;
  // The texts are captured now, so a label filled after this call is read with its earlier text.
  if (platform::Engine* lEngine = GetEngine()) Speech::Get(*lEngine).SpeakSoon(*this, Texts(), mFirst, mWaits);
}

void SpeakText::Speak() {
  // A button that hid itself with its screen as it was tapped still says the word that was tapped.
  if (platform::Engine* lEngine = GetEngine()) Speech::Get(*lEngine).SpeakInTurn(Texts(!GetObject().IsActiveInHierarchy()));
}

void SpeakText::Describe(platform::TypeBuilder<SpeakText>& aType) {
  MT_FIELD(aType, mText);
  MT_FIELD(aType, mLabels);
  MT_FIELD(aType, mOnShown);
  MT_FIELD(aType, mFirst);
  MT_FIELD(aType, mWaits);
  aType.Operation("Speak", &SpeakText::Speak);
}

MT_COMPONENT(SpeakText)

}  // namespace app
