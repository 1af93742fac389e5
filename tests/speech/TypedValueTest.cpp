// TypedValue: how a value a walkthrough's field types by itself is said, by the field's kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speech/TypedValue.h"
#include "support/Harness.h"

namespace {

using app::TypedKind;
using app::TypedValue;
using Parts = std::vector<std::string>;

// One typed value and the parts expected for it, in spoken order; an empty mSaid means silence.
struct TypedCase {
  TypedKind mKind;
  const char* mValue;
  Parts mSaid;
};

class TypedValueSaid : public ::testing::TestWithParam<TypedCase> {};

// The harness is made first because that clears the captured log, so the error count belongs to
// this case alone. It also shows that an empty field is silent without an error.
TEST_P(TypedValueSaid, ByTheFieldsKind) {
  test::Harness lHarness;
  EXPECT_EQ(TypedValue::Parts(GetParam().mKind, GetParam().mValue), GetParam().mSaid);
  EXPECT_EQ(lHarness.ErrorCount(), 0U) << lHarness.LogText();
}

// Money drops hundredths of zero and says "oh" before a single digit: 12.05 gives 12, oh, 5. A
// card number gives a fixed phrase and its last four digits, and a date loses its leading zeros,
// so 05/07 gives 5, 7.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TypedValueSaid,
    ::testing::Values(TypedCase{TypedKind::Words, "For the bike", {"For the bike"}},
                      // A login's spelling and a card's capitals are the same name.
                      TypedCase{TypedKind::Name, "sam.saver", {"Sam Saver"}}, TypedCase{TypedKind::Name, "SAM SAVER", {"Sam Saver"}},
                      TypedCase{TypedKind::Name, "alex_example ", {"Alex Example"}},
                      TypedCase{TypedKind::Money, "20.00", {"20"}}, TypedCase{TypedKind::Money, "12.05", {"12", "oh", "5"}},
                      TypedCase{TypedKind::Money, "1250.50", {"1", "thousand", "2", "hundred", "50", "50"}},
                      TypedCase{TypedKind::Code, "482913", {"4", "8", "2", "9", "1", "3"}},
                      TypedCase{TypedKind::Code, "mt0 1", {"M", "T", "0", "1"}},
                      TypedCase{TypedKind::CardNumber, "1234 5678 9012 3456", {TypedValue::kCardNumber, "3", "4", "5", "6"}},
                      TypedCase{TypedKind::Date, "12/30", {"12", "30"}}, TypedCase{TypedKind::Date, "05/07", {"5", "7"}},
                      // A secret is never said, whatever it is.
                      TypedCase{TypedKind::Secret, "123", {TypedValue::kSecret}},
                      TypedCase{TypedKind::Secret, "\u25cf\u25cf\u25cf\u25cf", {TypedValue::kSecret}},
                      // An empty field says nothing, of any kind.
                      TypedCase{TypedKind::Secret, "", {}}, TypedCase{TypedKind::Money, "", {}}));

// Money needs exactly two decimals, which refuses 20 and 20.5, and a date needs its slash and two
// digits on each side. Unlike an empty field, these log an error.
TEST(TypedValue, AValueThatIsNotOfItsKindSaysNothingAndNamesTheValue) {
  test::Harness lHarness;
  const std::pair<TypedKind, const char*> lCases[] = {
      {TypedKind::Money, "20"}, {TypedKind::Money, "20.5"}, {TypedKind::Money, "100000.00"}, {TypedKind::Money, "ten.00"},
      {TypedKind::CardNumber, "3456"}, {TypedKind::Date, "13/30"}, {TypedKind::Date, "1230"}, {TypedKind::Date, "12/2030"},
  };
  for (const auto& [lKind, lValue] : lCases) {
    EXPECT_TRUE(TypedValue::Parts(lKind, lValue).empty()) << lValue;
    // The log keeps the lines of the earlier cases. The quotes around the value stop "20.5" from
    // passing for "20".
    EXPECT_TRUE(lHarness.LogHasError(std::string("\"") + lValue + "\" is no")) << lValue << ": " << lHarness.LogText();
  }
}

}  // namespace
