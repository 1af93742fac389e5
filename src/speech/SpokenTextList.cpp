/*
 * Works in two steps: the raw texts of the scene trees and then those of the patterns go into one
 * list, and only afterwards is each reduced to its spoken form, filtered and given its file. Two
 * texts that differ only in unspoken marks or white space thus end as one entry.
 */
#include "speech/SpokenTextList.h"

#include <unordered_set>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "speech/Speaker.h"
#include "speech/SpeechPattern.h"
#include "speech/VoiceKey.h"

namespace app {
namespace {

// Depth first: an object's own components list their texts before its children's, which fixes the
// scene order of the result.
void Collect(const platform::SceneObject& aObject, std::vector<std::string>& aOut) {
  for (std::size_t lIndex = 0; lIndex < aObject.ComponentCount(); ++lIndex) {
    if (const auto* lSource = dynamic_cast<const SpokenTextSource*>(aObject.GetComponentAt(lIndex))) {
      lSource->ListSpokenTexts(aOut);
    }
  }
  for (std::size_t lIndex = 0; lIndex < aObject.ChildCount(); ++lIndex) Collect(*aObject.GetChild(lIndex), aOut);
}

}  // namespace

std::vector<SpokenTextList::Entry> SpokenTextList::Of(const std::vector<const platform::SceneObject*>& aRoots) {
  std::vector<std::string> lTexts;
  for (const platform::SceneObject* lRoot : aRoots) {
    if (lRoot != nullptr) Collect(*lRoot, lTexts);
  }
  for (const SpeechPattern* lPattern : SpeechPattern::Declared()) {
    for (std::string& lText : lPattern->Texts()) lTexts.push_back(std::move(lText));
  }
  std::vector<Entry> lEntries;
  std::unordered_set<std::string> lSeen;
  for (const std::string& lText : lTexts) {
    std::string lSpoken = VoiceKey::SpokenForm(lText);
    // A sentence with numbers in it is said in parts, which its pattern lists.
    if (lSpoken.empty() || SpeechPattern::IsSpokenInParts(lSpoken) || !lSeen.insert(lSpoken).second) continue;
    // Braced initialisers run left to right, so File reads lSpoken before it is moved from.
    lEntries.push_back({VoiceKey::File(lSpoken), std::move(lSpoken)});
  }
  return lEntries;
}

}  // namespace app
