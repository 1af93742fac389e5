#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A sentence with numbers that change in play ("7 of 8 right!", "That is 12. The price is 10."),
// written with a slot for each number: "{} of {} right!". It is spoken in parts, each with a voice
// file of its own: the words between the slots ("of", "right!") and each number ("7", "8"). Every
// number a slot may take lies in [mMin, mMax]; each is voiced at set-up, so the range is what a
// pattern promises. A pattern is declared once, as a constant beside the code that says it:
//
//   const SpeechPattern kScore{"{} of {} right!", 0, 20};   // registered for the voice list
//   Speech::Get(*GetEngine()).Speak(kScore.Parts({7, 8}));
//
// Declared at namespace scope, a pattern registers itself, and `moneytales --list-texts` lists its
// words and numbers. A label that shows such a sentence is read in parts too: Speech finds the
// pattern of a text before it looks for the text's own voice file, and the list leaves such texts
// out.
//
// A number from 100 to kLargest is said as its thousands, its hundreds and the rest ("1", "thousand",
// "2", "hundred", "50"), so a wide range still needs voices only for 0 to 99 and those two words.
class SpeechPattern {
public:
  SpeechPattern(std::string aText, int aMin, int aMax);
  ~SpeechPattern();
  SpeechPattern(const SpeechPattern&) = delete;
  SpeechPattern& operator=(const SpeechPattern&) = delete;

  // The parts spoken for aValues, one per slot in order; empty (with an error logged naming the
  // pattern) when a value is outside the range or the count does not match the slots.
  std::vector<std::string> Parts(std::initializer_list<int> aValues) const { return Parts(std::vector<int>(aValues)); }
  std::vector<std::string> Parts(const std::vector<int>& aValues) const;
  // Every text the pattern may say: its words and each number of its range.
  std::vector<std::string> Texts() const;
  // The numbers of aText when it is this sentence with whole numbers in its slots ("7 of 8 right!"),
  // in or out of the range; nullopt for any other text.
  std::optional<std::vector<int>> Match(std::string_view aText) const;
  // The parts of aText as the first declared pattern that matches it says them; nullopt when none
  // matches. A value out of its range gives empty parts and an error.
  static std::optional<std::vector<std::string>> PartsOf(std::string_view aText);
  // A declared pattern matches aText.
  static bool IsSpokenInParts(std::string_view aText);
  int SlotCount() const;

  static constexpr int kLargest = 99999;
  // How a number is said: the number itself under 100, else in thousands, hundreds and the rest.
  static std::vector<std::string> NumberParts(int aValue);

  const std::string& Text() const { return mText; }
  int Min() const { return mMin; }
  int Max() const { return mMax; }

  // The patterns declared at namespace scope, in the order they registered.
  static const std::vector<const SpeechPattern*>& Declared();

private:
  // The words between the slots, trimmed; SlotCount() + 1 of them, some perhaps empty.
  std::vector<std::string> Pieces() const;

  std::string mText;
  int mMin;
  int mMax;
};

}  // namespace app
