#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// What kind of value a field holds, which decides how it is said once it is typed in.
enum class TypedKind { Words, Name, Money, Code, CardNumber, Date, Secret };
constexpr std::array<std::string_view, 7> EnumNamesOf(TypedKind) {
  return {"Words", "Name", "Money", "Code", "CardNumber", "Date", "Secret"};
}

// How a value typed into a field is read to a child who cannot read it, by the field's kind:
//
//   Words       as written: "For the bike"
//   Name        as a name, whatever the login's spelling: "sam.saver" and "SAM SAVER" as "Sam Saver"
//   Money       as a price is said: "20.00" as "20" (SpeechPattern::MoneyParts)
//   Code        each letter and digit in turn, as a child reads a code: "MT00 12" as "M", "T", "0", …
//   CardNumber  not the long number (tiring, and nothing to learn from) but what it is and its last
//               four digits: "The card's long number, ending in", "3", "4", "5", "6"
//   Date        a card's month and year as two numbers: "12/30" as "12", "30"
//   Secret      never the value, only what it is: "The secret code" (a password, the card's back code)
//
// Each part has a voice of its own; a field lists its parts for the voice list.
class TypedValue {
public:
  // The texts said for aValue, in order; empty when there is nothing to say, and with an error naming
  // the value when it is no value of the kind (an amount without its two decimals, say).
  static std::vector<std::string> Parts(TypedKind aKind, std::string_view aValue);

  static constexpr const char* kSecret = "The secret code";
  static constexpr const char* kCardNumber = "The card's long number, ending in";
  // The digits of a card number that are said.
  static constexpr std::size_t kCardDigitsSaid = 4;
};

}  // namespace app
