/*
 * Splits sentences with changing numbers into short parts that can each be voiced separately. A
 * pattern is parsed once into fixed pieces and slots; Match reads the slot values out of a
 * finished sentence, and PartsOfWritten joins pieces and spoken values in order. Parts starts from
 * ints instead and meets the same path. Living patterns sit in one shared registry, which PartsOf
 * searches, while Texts lists the parts a pattern can need.
 */
#include "speech/SpeechPattern.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Log.h"

namespace app {
namespace {

// Built on first use, so patterns that are static objects in other source files can register
// during start-up. It is complete before the first such constructor ends and is therefore
// destroyed after that pattern.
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

bool IsDigit(char aChar) { return aChar >= '0' && aChar <= '9'; }

// Stops counting at aMost even when more digits follow, so the caller has to look at the next
// character to notice a longer run.
std::size_t DigitsAt(std::string_view aText, std::size_t aFrom, std::size_t aMost) {
  std::size_t lCount = 0;
  while (aFrom + lCount < aText.size() && IsDigit(aText[aFrom + lCount]) && lCount < aMost) ++lCount;
  return lCount;
}

}  // namespace

// 305 becomes "3", "hundred", "5", and 100 becomes "1", "hundred", with no zero at the end.
// Numbers below 100, negative ones and those above kLargest stay one part.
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

std::vector<std::string> SpeechPattern::MoneyParts(int aWhole, int aHundredths) {
  std::vector<std::string> lParts = NumberParts(aWhole);
  // "Twelve oh five", as a price is read out; "twelve five" would sound like 12.50.
  if (aHundredths > 0 && aHundredths < 10) lParts.emplace_back("oh");
  // Without hundredths only the whole part is said: 12 and 0 give "12", 12 and 50 give "12", "50".
  if (aHundredths > 0) lParts.push_back(std::to_string(aHundredths));
  return lParts;
}

// Parses mText because aText has been moved from by then; this relies on mText being declared
// before mLayout in the class.
SpeechPattern::SpeechPattern(std::string aText, int aMin, int aMax)
    : mText(std::move(aText)), mMin(aMin), mMax(aMax), mLayout(Parse(mText)) {
  // The registry keeps the bare address, which the destructor takes out again. The order of
  // construction is the order in which PartsOf tries the patterns.
  Registry().push_back(this);
}

SpeechPattern::~SpeechPattern() { std::erase(Registry(), this); }

const std::vector<const SpeechPattern*>& SpeechPattern::Declared() { return Registry(); }

// There is always one piece more than there are slots, possibly empty: "{} of {} right!" gives the
// pieces "", "of", "right!" and two Whole slots. The other methods index pieces by slot and rely
// on this.
SpeechPattern::Layout SpeechPattern::Parse(std::string_view aText) {
  static constexpr std::pair<std::string_view, Slot> kSlots[] = {{"{}", Slot::Whole}, {"{0.00}", Slot::Money}, {"{digits}", Slot::Digits}};
  Layout lLayout;
  std::size_t lStart = 0;
  for (std::size_t lAt = aText.find('{'); lAt != std::string::npos; lAt = aText.find('{', lAt + 1)) {
    const std::string_view lRest = aText.substr(lAt);
    const auto lSlot = std::find_if(std::begin(kSlots), std::end(kSlots), [lRest](const auto& aSlot) { return lRest.starts_with(aSlot.first); });
    // A brace that opens no known slot stays part of the fixed text.
    if (lSlot == std::end(kSlots)) continue;
    lLayout.mPieces.push_back(Trimmed(aText.substr(lStart, lAt - lStart)));
    lLayout.mSlots.push_back(lSlot->second);
    lStart = lAt + lSlot->first.size();
    // Steps back one because the loop searches from lAt + 1; a slot that follows directly is still
    // found.
    lAt = lStart - 1;
  }
  lLayout.mPieces.push_back(Trimmed(aText.substr(lStart)));
  return lLayout;
}

int SpeechPattern::SlotCount() const { return static_cast<int>(mLayout.mSlots.size()); }

// Walks piece, slot, piece through the text, ignoring blanks between them. For "{} of {} right!"
// the text "7 of 8 right!" gives "7" and "8".
std::optional<std::vector<std::string>> SpeechPattern::Match(std::string_view aText) const {
  const Layout& lLayout = mLayout;
  std::vector<std::string> lValues;
  std::string_view lRest = aText;
  const auto lSkipSpaces = [&lRest]() {
    while (!lRest.empty() && (lRest.front() == ' ' || lRest.front() == '\n' || lRest.front() == '\t')) lRest.remove_prefix(1);
  };
  for (std::size_t lIndex = 0; lIndex < lLayout.mPieces.size(); ++lIndex) {
    const std::string& lPiece = lLayout.mPieces[lIndex];
    lSkipSpaces();
    if (lRest.substr(0, lPiece.size()) != lPiece) return std::nullopt;
    lRest.remove_prefix(lPiece.size());
    // The last piece has no slot after it.
    if (lIndex == lLayout.mSlots.size()) break;
    lSkipSpaces();
    std::size_t lLength = 0;
    switch (lLayout.mSlots[lIndex]) {
      case Slot::Whole: {
        // Nine digits at most, which an int holds; a longer number is no match.
        const std::size_t lSign = lRest.starts_with('-') ? 1 : 0;
        const std::size_t lDigits = DigitsAt(lRest, lSign, 9);
        if (lDigits == 0) return std::nullopt;
        lLength = lSign + lDigits;
        break;
      }
      case Slot::Money: {
        const std::size_t lWhole = DigitsAt(lRest, 0, 9);
        // Asks for up to three digits after the point so that a third one shows: "3.50" passes,
        // "3.505" counts 3 and fails.
        if (lWhole == 0 || lRest.size() < lWhole + 3 || lRest[lWhole] != '.' || DigitsAt(lRest, lWhole + 1, 3) != 2) return std::nullopt;
        lLength = lWhole + 3;
        break;
      }
      case Slot::Digits:
        lLength = DigitsAt(lRest, 0, kLongestCode);
        if (lLength == 0) return std::nullopt;
        break;
    }
    // The digit counts above are capped, so a digit left over here means the number was too long;
    // without this check its front would be taken as the value.
    if (lLength < lRest.size() && IsDigit(lRest[lLength])) return std::nullopt;
    lValues.emplace_back(lRest.substr(0, lLength));
    lRest.remove_prefix(lLength);
  }
  lSkipSpaces();
  // Text left over means no match, so "3.50" does not fit "{}". A pattern without slots never
  // matches, as it has no values.
  if (!lRest.empty() || lValues.empty()) return std::nullopt;
  return lValues;
}

bool SpeechPattern::IsSpokenInParts(std::string_view aText) {
  return std::any_of(Registry().begin(), Registry().end(), [aText](const SpeechPattern* aPattern) { return aPattern->Match(aText).has_value(); });
}

std::optional<std::vector<std::string>> SpeechPattern::PartsOf(std::string_view aText) {
  for (const SpeechPattern* lPattern : Registry()) {
    // The first match decides. If its values are out of range the result is an empty list, not
    // nullopt, and no later pattern is tried.
    if (const auto lValues = lPattern->Match(aText)) return lPattern->PartsOfWritten(*lValues);
  }
  return std::nullopt;
}

std::vector<std::string> SpeechPattern::Parts(const std::vector<int>& aValues) const {
  const Layout& lLayout = mLayout;
  if (aValues.size() != lLayout.mSlots.size()) {
    platform::Log::Error("SpeechPattern.Parts(): \"" + mText + "\" has " + std::to_string(lLayout.mSlots.size()) + " slots, given " +
                         std::to_string(aValues.size()) + " values");
    return {};
  }
  std::vector<std::string> lWritten;
  for (std::size_t lIndex = 0; lIndex < aValues.size(); ++lIndex) {
    const int lValue = aValues[lIndex];
    // Money comes in as hundredths: 1205 is written "12.05", with the zero added to keep two
    // digits. A negative amount is written without a point, which PartsOfWritten then rejects.
    if (lLayout.mSlots[lIndex] == Slot::Money && lValue >= 0) {
      const std::string lHundredths = std::to_string(lValue % 100);
      lWritten.push_back(std::to_string(lValue / 100) + "." + (lHundredths.size() < 2 ? "0" : "") + lHundredths);
    } else {
      lWritten.push_back(std::to_string(lValue));
    }
  }
  return PartsOfWritten(lWritten);
}

std::vector<std::string> SpeechPattern::PartsOfWritten(const std::vector<std::string>& aValues) const {
  const Layout& lLayout = mLayout;
  std::vector<std::string> lParts;
  const auto lOutside = [this](const std::string& aValue) {
    platform::Log::Error("SpeechPattern.Parts(): \"" + mText + "\": " + aValue + " is outside " + std::to_string(mMin) + " to " +
                         std::to_string(mMax) + ", which have voices");
  };
  for (std::size_t lIndex = 0; lIndex < lLayout.mSlots.size() && lIndex < aValues.size(); ++lIndex) {
    const std::string& lValue = aValues[lIndex];
    if (!lLayout.mPieces[lIndex].empty()) lParts.push_back(lLayout.mPieces[lIndex]);
    std::vector<std::string> lSaid;
    switch (lLayout.mSlots[lIndex]) {
      case Slot::Whole:
      case Slot::Money: {
        const std::size_t lPoint = lValue.find('.');
        // Without a point lPoint is npos and substr takes the whole text. The range applies to the
        // whole part only, so 12.99 passes when mMax is 12.
        const int lWhole = std::stoi(lValue.substr(0, lPoint));
        if (lWhole < mMin || lWhole > mMax || (lLayout.mSlots[lIndex] == Slot::Money && lPoint == std::string::npos)) {
          lOutside(lValue);
          return {};
        }
        // stoi turns "05" into 5, and MoneyParts puts the "oh" back.
        lSaid = lLayout.mSlots[lIndex] == Slot::Money ? MoneyParts(lWhole, std::stoi(lValue.substr(lPoint + 1))) : NumberParts(lWhole);
        break;
      }
      case Slot::Digits:
        if (lValue.empty() || lValue.size() > kLongestCode || !std::all_of(lValue.begin(), lValue.end(), IsDigit)) {
          platform::Log::Error("SpeechPattern.Parts(): \"" + mText + "\": " + lValue + " is no code of 1 to " +
                               std::to_string(kLongestCode) + " digits");
          return {};
        }
        // Each digit is its own part, and zeros in front are kept: "047" is said as "0", "4", "7".
        for (const char lDigit : lValue) lSaid.emplace_back(1, lDigit);
        break;
    }
    for (std::string& lPart : lSaid) lParts.push_back(std::move(lPart));
  }
  if (!lLayout.mPieces.back().empty()) lParts.push_back(lLayout.mPieces.back());
  return lParts;
}

std::vector<std::string> SpeechPattern::Texts() const {
  const Layout& lLayout = mLayout;
  std::vector<std::string> lTexts;
  for (const std::string& lPiece : lLayout.mPieces) {
    if (!lPiece.empty()) lTexts.push_back(lPiece);
  }
  std::unordered_set<std::string> lListed;
  // Adds each number word once, however many values share it, such as "hundred". The set stores a
  // copy, so the part can be moved afterwards.
  const auto lList = [&](std::vector<std::string> aParts) {
    for (std::string& lPart : aParts) {
      if (lListed.insert(lPart).second) lTexts.push_back(std::move(lPart));
    }
  };
  const auto lHas = [&lLayout](Slot aSlot) { return std::find(lLayout.mSlots.begin(), lLayout.mSlots.end(), aSlot) != lLayout.mSlots.end(); };
  if (lHas(Slot::Whole) || lHas(Slot::Money)) {
    for (int lValue = mMin; lValue <= mMax; ++lValue) lList(NumberParts(lValue));
  }
  if (lHas(Slot::Money)) {
    // The whole parts are listed above, so going through the hundredths once with 0 is enough; it
    // adds "oh" and 1 to 99, and also "0".
    for (int lHundredths = 1; lHundredths < 100; ++lHundredths) lList(MoneyParts(0, lHundredths));
  }
  if (lHas(Slot::Digits)) {
    for (char lDigit = '0'; lDigit <= '9'; ++lDigit) lList({std::string(1, lDigit)});
  }
  return lTexts;
}

}  // namespace app
