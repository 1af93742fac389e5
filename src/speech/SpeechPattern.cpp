#include "speech/SpeechPattern.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Log.h"

namespace app {
namespace {

constexpr std::string_view kSlot = "{}";

std::vector<const SpeechPattern*>& Registry() {
  static std::vector<const SpeechPattern*> lPatterns;
  return lPatterns;
}

std::string Trimmed(std::string_view aText) {
  const std::size_t lStart = aText.find_first_not_of(" \t\n");
  if (lStart == std::string_view::npos) return {};
  const std::size_t lEnd = aText.find_last_not_of(" \t\n");
  return std::string(aText.substr(lStart, lEnd - lStart + 1));
}

}  // namespace

std::vector<std::string> SpeechPattern::NumberParts(int aValue) {
  if (aValue < 100 || aValue > kLargest) return {std::to_string(aValue)};
  std::vector<std::string> lParts;
  if (const int lThousands = aValue / 1000; lThousands > 0) {
    lParts.push_back(std::to_string(lThousands));
    lParts.emplace_back("thousand");
  }
  if (const int lHundreds = aValue / 100 % 10; lHundreds > 0) {
    lParts.push_back(std::to_string(lHundreds));
    lParts.emplace_back("hundred");
  }
  if (const int lRest = aValue % 100; lRest > 0) lParts.push_back(std::to_string(lRest));
  return lParts;
}

SpeechPattern::SpeechPattern(std::string aText, int aMin, int aMax) : mText(std::move(aText)), mMin(aMin), mMax(aMax) {
  Registry().push_back(this);
}

SpeechPattern::~SpeechPattern() { std::erase(Registry(), this); }

const std::vector<const SpeechPattern*>& SpeechPattern::Declared() { return Registry(); }

std::vector<std::string> SpeechPattern::Pieces() const {
  std::vector<std::string> lPieces;
  std::size_t lStart = 0;
  for (std::size_t lAt = mText.find(kSlot); lAt != std::string::npos; lAt = mText.find(kSlot, lStart)) {
    lPieces.push_back(Trimmed(std::string_view(mText).substr(lStart, lAt - lStart)));
    lStart = lAt + kSlot.size();
  }
  lPieces.push_back(Trimmed(std::string_view(mText).substr(lStart)));
  return lPieces;
}

int SpeechPattern::SlotCount() const { return static_cast<int>(Pieces().size()) - 1; }

std::optional<std::vector<int>> SpeechPattern::Match(std::string_view aText) const {
  const std::vector<std::string> lPieces = Pieces();
  std::vector<int> lValues;
  std::string_view lRest = aText;
  const auto lSkipSpaces = [&lRest]() {
    while (!lRest.empty() && (lRest.front() == ' ' || lRest.front() == '\n' || lRest.front() == '\t')) lRest.remove_prefix(1);
  };
  for (std::size_t lIndex = 0; lIndex < lPieces.size(); ++lIndex) {
    lSkipSpaces();
    if (lRest.substr(0, lPieces[lIndex].size()) != lPieces[lIndex]) return std::nullopt;
    lRest.remove_prefix(lPieces[lIndex].size());
    if (lIndex + 1 == lPieces.size()) break;
    lSkipSpaces();
    std::size_t lDigits = lRest.starts_with('-') ? 1 : 0;
    // Nine digits at most, which an int holds; a longer number is no match.
    while (lDigits < lRest.size() && lRest[lDigits] >= '0' && lRest[lDigits] <= '9' && lDigits < 9) ++lDigits;
    if (lDigits == 0 || (lDigits == 1 && lRest.starts_with('-'))) return std::nullopt;
    lValues.push_back(std::stoi(std::string(lRest.substr(0, lDigits))));
    lRest.remove_prefix(lDigits);
  }
  lSkipSpaces();
  if (!lRest.empty() || lValues.empty()) return std::nullopt;
  return lValues;
}

bool SpeechPattern::IsSpokenInParts(std::string_view aText) {
  return std::any_of(Registry().begin(), Registry().end(), [aText](const SpeechPattern* aPattern) { return aPattern->Match(aText).has_value(); });
}

std::optional<std::vector<std::string>> SpeechPattern::PartsOf(std::string_view aText) {
  for (const SpeechPattern* lPattern : Registry()) {
    if (const auto lValues = lPattern->Match(aText)) return lPattern->Parts(*lValues);
  }
  return std::nullopt;
}

std::vector<std::string> SpeechPattern::Parts(const std::vector<int>& aValues) const {
  const std::vector<std::string> lPieces = Pieces();
  if (aValues.size() + 1 != lPieces.size()) {
    platform::Log::Error("SpeechPattern.Parts(): \"" + mText + "\" has " + std::to_string(lPieces.size() - 1) +
                         " slots, given " + std::to_string(aValues.size()) + " values");
    return {};
  }
  std::vector<std::string> lParts;
  std::size_t lIndex = 0;
  for (const int lValue : aValues) {
    if (lValue < mMin || lValue > mMax) {
      platform::Log::Error("SpeechPattern.Parts(): \"" + mText + "\": " + std::to_string(lValue) + " is outside " +
                           std::to_string(mMin) + " to " + std::to_string(mMax) + ", which have voices");
      return {};
    }
    if (!lPieces[lIndex].empty()) lParts.push_back(lPieces[lIndex]);
    for (std::string& lPart : NumberParts(lValue)) lParts.push_back(std::move(lPart));
    ++lIndex;
  }
  if (!lPieces.back().empty()) lParts.push_back(lPieces.back());
  return lParts;
}

std::vector<std::string> SpeechPattern::Texts() const {
  std::vector<std::string> lTexts;
  for (std::string& lPiece : Pieces()) {
    if (!lPiece.empty()) lTexts.push_back(std::move(lPiece));
  }
  if (SlotCount() > 0) {
    std::unordered_set<std::string> lListed;
    for (int lValue = mMin; lValue <= mMax; ++lValue) {
      for (std::string& lPart : NumberParts(lValue)) {
        if (lListed.insert(lPart).second) lTexts.push_back(std::move(lPart));
      }
    }
  }
  return lTexts;
}

}  // namespace app
