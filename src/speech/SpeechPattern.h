#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A sentence with numbers that change in play ("7 of 8 right!", "That is 12. The price is 10."),
// written with a slot for each number. It is spoken in parts, each with a voice file of its own: the
// words between the slots ("of", "right!") and the number in each slot, said by the slot's kind:
//
//   "{}"        a whole number: "7"; from 100 on in thousands, hundreds and the rest (NumberParts)
//   "{0.00}"    money with two decimals, said as a price is: "15.00" as "15", "12.50" as "12", "50",
//               "12.05" as "12", "oh", "5" (MoneyParts); never "point zero zero"
//   "{digits}"  a code, read digit by digit as a child reads it: "482913" as "4", "8", "2", …
//
// Every whole number of a "{}" slot, and the whole part of an amount, lies in [mMin, mMax]; each is
// voiced at set-up, so the range is what a pattern promises (a code's digits need no range). A
// pattern is declared once, as a constant beside the code that says it:
//
//   const SpeechPattern kScore{"{} of {} right!", 0, 20};   // registered for the voice list
//   Speech::Get(*GetEngine()).Speak(kScore.Parts({7, 8}));
//
// Declared at namespace scope, a pattern registers itself, and `moneytales --list-texts` lists its
// words and numbers. A label that shows such a sentence is read in parts too: Speech finds the
// pattern of a text before it looks for the text's own voice file, and the list leaves such texts
// out.
class SpeechPattern {
public:
  SpeechPattern(std::string aText, int aMin, int aMax);
  // A pattern whose slots are all codes ("{digits}").
  explicit SpeechPattern(std::string aText) : SpeechPattern(std::move(aText), 0, 0) {}
  ~SpeechPattern();
  SpeechPattern(const SpeechPattern&) = delete;
  SpeechPattern& operator=(const SpeechPattern&) = delete;

  // The parts spoken for aValues, one per slot in order (an amount in hundredths: 1250 for 12.50);
  // empty (with an error logged naming the pattern) when a value is outside the range or the count
  // does not match the slots.
  std::vector<std::string> Parts(std::initializer_list<int> aValues) const { return Parts(std::vector<int>(aValues)); }
  std::vector<std::string> Parts(const std::vector<int>& aValues) const;
  // Every text the pattern may say: its words and each number its slots may take.
  std::vector<std::string> Texts() const;
  // The numbers of aText, as written in its slots ("7", "12.50", "482913"), when it is this sentence
  // with numbers of the slots' kinds in them, in or out of the range; nullopt for any other text.
  std::optional<std::vector<std::string>> Match(std::string_view aText) const;
  // The parts of aText as the first declared pattern that matches it says them; nullopt when none
  // matches. A value out of its range gives empty parts and an error.
  static std::optional<std::vector<std::string>> PartsOf(std::string_view aText);
  // A declared pattern matches aText.
  static bool IsSpokenInParts(std::string_view aText);
  int SlotCount() const;

  static constexpr int kLargest = 99999;
  // The longest code a "{digits}" slot takes.
  static constexpr std::size_t kLongestCode = 12;
  // How a number is said: the number itself under 100, else in thousands, hundreds and the rest.
  static std::vector<std::string> NumberParts(int aValue);
  // How an amount of money is said: its whole number, then its hundredths unless there are none
  // (under ten, after "oh").
  static std::vector<std::string> MoneyParts(int aWhole, int aHundredths);

  const std::string& Text() const { return mText; }
  int Min() const { return mMin; }
  int Max() const { return mMax; }

  // The patterns declared at namespace scope, in the order they registered.
  static const std::vector<const SpeechPattern*>& Declared();

private:
  enum class Slot { Whole, Money, Digits };
  struct Layout {
    std::vector<std::string> mPieces;  // the words between the slots, trimmed; one more than the slots
    std::vector<Slot> mSlots;
  };
  // The words and slots of aText; a pattern's own are worked out once, when it is made.
  static Layout Parse(std::string_view aText);
  // The parts for the numbers as written in the slots; empty with an error for a value out of range.
  std::vector<std::string> PartsOfWritten(const std::vector<std::string>& aValues) const;

  std::string mText;
  int mMin;
  int mMax;
  Layout mLayout;
};

}  // namespace app
