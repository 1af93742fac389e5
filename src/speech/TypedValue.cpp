/*
 * Splits a typed value into the texts to be spoken, choosing a rule by the field's kind. Words and
 * secrets are answered directly, and the other kinds each go to a helper that checks or reshapes
 * the characters. Amounts, card numbers and dates that do not fit go through Refuse and give an
 * empty list, while names and codes just drop what they cannot use. Nothing is kept between calls.
 */
#include "speech/TypedValue.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "speech/SpeechPattern.h"

namespace app {
namespace {

bool IsDigit(char aChar) { return aChar >= '0' && aChar <= '9'; }
bool IsLetter(char aChar) { return (aChar >= 'a' && aChar <= 'z') || (aChar >= 'A' && aChar <= 'Z'); }
char Upper(char aChar) { return aChar >= 'a' && aChar <= 'z' ? static_cast<char>(aChar - 'a' + 'A') : aChar; }
char Lower(char aChar) { return aChar >= 'A' && aChar <= 'Z' ? static_cast<char>(aChar - 'A' + 'a') : aChar; }

void Refuse(std::string_view aValue, const char* aKind) {
  platform::Log::Error("TypedValue.Parts(): \"" + std::string(aValue) + "\" is no " + aKind);
}

// A whole number of one to five digits, as SpeechPattern says numbers; -1 for anything else.
int SmallNumber(std::string_view aText) {
  // Five digits at most keep the sum within 99999, so it cannot overflow. Signs and points fail
  // the digit test, so -1 never stands for a parsed number.
  if (aText.empty() || aText.size() > 5 || !std::all_of(aText.begin(), aText.end(), IsDigit)) return -1;
  int lValue = 0;
  for (const char lDigit : aText) lValue = lValue * 10 + (lDigit - '0');
  return lValue;
}

std::vector<std::string> NameParts(std::string_view aValue) {
  // A login writes the name with dots or underscores, a card in capitals: both are the same name.
  std::string lName;
  bool lWordStart = true;
  for (const char lChar : aValue) {
    if (lChar == '.' || lChar == '_' || lChar == ' ') {
      // A run of separators gives one space and leading ones give none: "sam._saver" becomes "Sam
      // Saver".
      if (!lName.empty() && lName.back() != ' ') lName.push_back(' ');
      lWordStart = true;
      continue;
    }
    // Only ASCII letters change case; the bytes of an accented UTF-8 letter pass through as they
    // are.
    lName.push_back(lWordStart ? Upper(lChar) : Lower(lChar));
    lWordStart = false;
  }
  while (!lName.empty() && lName.back() == ' ') lName.pop_back();
  if (lName.empty()) return {};
  return {lName};
}

std::vector<std::string> MoneyParts(std::string_view aValue) {
  const std::size_t lPoint = aValue.find('.');
  // The first point splits the amount: "12.50" gives 12 and "50". A missing point or an empty
  // whole part gives -1, and a second point lands in the cents, where it fails the checks below.
  const int lWhole = lPoint == std::string_view::npos ? -1 : SmallNumber(aValue.substr(0, lPoint));
  const std::string_view lCents = lPoint == std::string_view::npos ? std::string_view() : aValue.substr(lPoint + 1);
  if (lWhole < 0 || lWhole > SpeechPattern::kLargest || lCents.size() != 2 || SmallNumber(lCents) < 0) {
    Refuse(aValue, "amount with two decimals");
    return {};
  }
  return SpeechPattern::MoneyParts(lWhole, SmallNumber(lCents));
}

std::vector<std::string> CodeParts(std::string_view aValue) {
  std::vector<std::string> lParts;
  for (const char lChar : aValue) {
    // Spaces and punctuation are skipped without an error, so a value made only of them gives no
    // parts.
    if (IsDigit(lChar) || IsLetter(lChar)) lParts.emplace_back(1, Upper(lChar));
  }
  return lParts;
}

std::vector<std::string> CardNumberParts(std::string_view aValue) {
  std::string lDigits;
  std::copy_if(aValue.begin(), aValue.end(), std::back_inserter(lDigits), IsDigit);
  // At least five digits are needed, so that some come before the four said. The check also keeps
  // the unsigned subtraction below from wrapping on a shorter number.
  if (lDigits.size() <= TypedValue::kCardDigitsSaid) {
    Refuse(aValue, "card number");
    return {};
  }
  std::vector<std::string> lParts{TypedValue::kCardNumber};
  for (std::size_t lAt = lDigits.size() - TypedValue::kCardDigitsSaid; lAt < lDigits.size(); ++lAt) lParts.emplace_back(1, lDigits[lAt]);
  return lParts;
}

std::vector<std::string> DateParts(std::string_view aValue) {
  const std::size_t lSlash = aValue.find('/');
  const int lMonth = lSlash == std::string_view::npos ? -1 : SmallNumber(aValue.substr(0, lSlash));
  // The year has to be below 100, so "12/2030" is refused. Going through int drops leading zeros:
  // "01/05" is said as "1", "5".
  const int lYear = lSlash == std::string_view::npos ? -1 : SmallNumber(aValue.substr(lSlash + 1));
  if (lMonth < 1 || lMonth > 12 || lYear < 0 || lYear > 99) {
    Refuse(aValue, "month and year (12/30)");
    return {};
  }
  return {std::to_string(lMonth), std::to_string(lYear)};
}

}  // namespace

std::vector<std::string> TypedValue::Parts(TypedKind aKind, std::string_view aValue) {
  // An empty field of whatever kind says nothing and logs no error; even a secret is announced
  // only once something is typed.
  if (aValue.empty()) return {};
  switch (aKind) {
    case TypedKind::Words: return {std::string(aValue)};
    case TypedKind::Name: return NameParts(aValue);
    case TypedKind::Money: return MoneyParts(aValue);
    case TypedKind::Code: return CodeParts(aValue);
    case TypedKind::CardNumber: return CardNumberParts(aValue);
    case TypedKind::Date: return DateParts(aValue);
    case TypedKind::Secret: return {kSecret};
  }
  return {};
}

}  // namespace app
