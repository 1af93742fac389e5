// VoiceKey: the words a voice says for a text and the file it is kept in, shared by the app and the
// voice generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "speech/SpeechPattern.h"
#include "speech/VoiceKey.h"
#include "support/Harness.h"

namespace {

using app::VoiceKey;

// A text as shown and as spoken; mSpoken is empty when the text holds no words.
struct SpokenCase {
  const char* mText;
  const char* mSpoken;
};

class SpokenForm : public ::testing::TestWithParam<SpokenCase> {};

// The result is what a voice would say, so whatever is dropped here cannot make two texts differ
// in their voice file.
TEST_P(SpokenForm, DropsPicturesAndSymbolsAndTidiesSpaces) {
  EXPECT_EQ(VoiceKey::SpokenForm(GetParam().mText), GetParam().mSpoken);
}

// Symbols go first and the gaps they leave are closed up: "SAVE · SHARE · SPEND" becomes three
// words with single spaces. An address loses its scheme but keeps its dots. The last case ends in
// the first two bytes of a three-byte UTF-8 character, which are dropped with the space before
// them.
INSTANTIATE_TEST_SUITE_P(Texts, SpokenForm,
                         ::testing::Values(SpokenCase{"Well done!", "Well done!"},
                                           SpokenCase{"🏆 Well done!", "Well done!"},
                                           SpokenCase{"✅\nRight!", "Right!"},
                                           SpokenCase{"🔒 https://bank.moneytales.example", "bank.moneytales.example"},
                                           SpokenCase{"  Tap   the\tright one. ", "Tap the right one."},
                                           SpokenCase{"▶️", ""},
                                           SpokenCase{"🏠", ""},
                                           SpokenCase{"👨‍👩‍👧 A family", "A family"},
                                           SpokenCase{"€ Euro", "Euro"},
                                           SpokenCase{"£ Pound", "Pound"},
                                           SpokenCase{"Dini's bike", "Dini's bike"},
                                           SpokenCase{"Café", "Café"},
                                           SpokenCase{"Type your PIN\n* * * *", "Type your PIN"},
                                           SpokenCase{"SAVE · SHARE · SPEND", "SAVE SHARE SPEND"},
                                           SpokenCase{"broken \xE2\x82", "broken"}));

// A name is the folder, 16 characters of key and the extension: 7 + 16 + 4 = 27. Pictures and
// extra spaces do not change it, while punctuation and capitals do, since they are part of the
// spoken form. A text without words has no file, shown by an empty name.
TEST(VoiceKey, TheSameWordsShareAFileAndChangedWordsGetANewOne) {
  const std::string lFile = VoiceKey::File("Well done!");
  EXPECT_EQ(lFile.size(), std::string("voices/").size() + 16 + 4) << lFile;
  EXPECT_EQ(lFile.rfind("voices/", 0), 0u) << lFile;
  EXPECT_EQ(lFile.substr(lFile.size() - 4), ".ogg");
  EXPECT_EQ(VoiceKey::File("Well done!"), lFile);
  EXPECT_EQ(VoiceKey::File("🏆  Well done!\n"), lFile);
  EXPECT_NE(VoiceKey::File("Well done"), lFile);
  EXPECT_NE(VoiceKey::File("well done!"), lFile);
  EXPECT_EQ(VoiceKey::File("⏸️"), "");
}

TEST(VoiceKey, KeysStayTheSameAcrossBuilds) {
  // The voice files of a clone are made once and kept: a key that moved would orphan all of them.
  EXPECT_EQ(VoiceKey::Key("Well done!"), VoiceKey::Key("Well done!"));
  // Even an empty text has a full-length key, so it is File, not Key, that answers a wordless text
  // with an empty string.
  EXPECT_EQ(VoiceKey::Key("").size(), 16u);
  EXPECT_NE(VoiceKey::Key("a"), VoiceKey::Key("b"));
}

// The fixed words between two slots form a part of their own with the outer spaces trimmed.
// Punctuation after a slot stays with the words that follow, which is why ". The price is" and the
// closing "." are parts.
TEST(SpeechPattern, SaysANumberSentenceInPartsThatHaveVoices) {
  const app::SpeechPattern lScore{"{} of {} right!", 0, 20};
  EXPECT_EQ(lScore.SlotCount(), 2);
  EXPECT_EQ(lScore.Parts({7, 8}), (std::vector<std::string>{"7", "of", "8", "right!"}));
  const app::SpeechPattern lPrice{"That is {}. The price is {}.", 0, 100};
  EXPECT_EQ(lPrice.Parts({12, 10}), (std::vector<std::string>{"That is", "12", ". The price is", "10", "."}));

  const std::vector<std::string> lTexts = lScore.Texts();
  // The two fixed parts come first, then the numbers 0 to 20 with both ends included, which makes
  // 21.
  EXPECT_EQ(lTexts.size(), 2u + 21u);
  EXPECT_EQ(lTexts[0], "of");
  EXPECT_EQ(lTexts[1], "right!");
  EXPECT_EQ(lTexts[2], "0");
  EXPECT_EQ(lTexts.back(), "20");
}

// A number is split into thousands, hundreds and a rest below 100: 12345 gives 12 thousand, 3
// hundred, 45. A piece that is zero is left out, so 1050 has no hundreds, but 0 itself is still
// said.
TEST(SpeechPattern, SaysNumbersOfAHundredAndMoreInThousandsHundredsAndTheRest) {
  using Parts = std::vector<std::string>;
  const std::pair<int, Parts> lCases[] = {
      {0, {"0"}},          {99, {"99"}},
      {100, {"1", "hundred"}},
      {350, {"3", "hundred", "50"}},
      {1000, {"1", "thousand"}},
      {1050, {"1", "thousand", "50"}},
      {3000, {"3", "thousand"}},
      {12345, {"12", "thousand", "3", "hundred", "45"}},
      {99999, {"99", "thousand", "9", "hundred", "99"}},
  };
  for (const auto& [lValue, lParts] : lCases) EXPECT_EQ(app::SpeechPattern::NumberParts(lValue), lParts) << lValue;

  // A wide range needs no voice beyond 0 to 99 and the two words.
  const app::SpeechPattern lWide{"{} of {}", 0, 50000};
  EXPECT_EQ(lWide.Parts({1200, 3000}), (Parts{"1", "thousand", "2", "hundred", "of", "3", "thousand"}));
  const std::vector<std::string> lTexts = lWide.Texts();
  // "of", the numbers 0 to 99, and "hundred" and "thousand": 103 voices for a range that goes up
  // to 50000.
  EXPECT_EQ(lTexts.size(), 1u + 100u + 2u);
  EXPECT_NE(std::find(lTexts.begin(), lTexts.end(), "hundred"), lTexts.end());
  EXPECT_NE(std::find(lTexts.begin(), lTexts.end(), "thousand"), lTexts.end());
}

// Match gives the numbers as the text they were found as, or nullopt when the sentence is another
// one. It must account for the whole text, so a missing full stop or an added sentence fails,
// while extra spaces do not matter. The range is not looked at here.
TEST(SpeechPattern, FindsItsNumbersInTheSentenceALabelShows) {
  const app::SpeechPattern lPrice{"That is {}. The price is {}.", 0, 100};
  using Values = std::vector<std::string>;
  const std::pair<const char*, std::optional<Values>> lCases[] = {
      {"That is 12. The price is 10.", Values{"12", "10"}},
      {"That is  12. The price is 10 .", Values{"12", "10"}},
      {"That is 120. The price is -3.", Values{"120", "-3"}},  // found, then refused by the range
      {"That is twelve. The price is 10.", std::nullopt},
      {"That is 12. The price is 10", std::nullopt},
      {"That is 12. The price is 10. Pay now.", std::nullopt},
      {"That is 1234567890. The price is 10.", std::nullopt},
      {"That is . The price is .", std::nullopt},
      {"That is 12.50. The price is 10.", std::nullopt},  // money is no whole number
  };
  for (const auto& [lText, lValues] : lCases) EXPECT_EQ(lPrice.Match(lText), lValues) << lText;
  // A static call that is handed only the text: it finds a fitting pattern by itself.
  EXPECT_FALSE(app::SpeechPattern::IsSpokenInParts("Well done!"));
  EXPECT_TRUE(app::SpeechPattern::IsSpokenInParts("That is 3. The price is 4."));
}

// Both refusals give an empty list and a logged error: a value outside the range (21 where 20 is
// the end), and a count of values that differs from the count of slots.
TEST(SpeechPattern, RefusesValuesThatHaveNoVoice) {
  test::Harness lHarness;
  const app::SpeechPattern lScore{"{} of {} right!", 0, 20};
  EXPECT_TRUE(lScore.Parts({21, 8}).empty());
  EXPECT_TRUE(lHarness.LogHasError("\"{} of {} right!\": 21 is outside 0 to 20")) << lHarness.LogText();
  EXPECT_TRUE(lScore.Parts({7}).empty());
  EXPECT_TRUE(lHarness.LogHasError("has 2 slots, given 1 values")) << lHarness.LogText();
}

// The slot's form decides how a number is said: {0.00} takes an amount with exactly two decimals,
// {digits} a run of digits said one by one. A code keeps its leading zeros, so 007 is 0, 0, 7.
TEST(SpeechPattern, SaysMoneyAsAPriceIsSaidAndACodeDigitByDigit) {
  test::Harness lHarness;
  const app::SpeechPattern lPay{"Pay {0.00}", 0, 999};
  const app::SpeechPattern lCode{"Your code is {digits}. Never tell it!"};
  using Parts = std::vector<std::string>;
  const std::pair<const char*, std::optional<Parts>> lCases[] = {
      {"Pay 15.00", Parts{"Pay", "15"}},
      {"Pay 12.50", Parts{"Pay", "12", "50"}},
      {"Pay 12.05", Parts{"Pay", "12", "oh", "5"}},
      {"Pay 0.50", Parts{"Pay", "0", "50"}},
      {"Pay 250.00", Parts{"Pay", "2", "hundred", "50"}},
      {"Pay 15", std::nullopt},  // no decimals: not this sentence
      {"Pay 15.5", std::nullopt},
      {"Pay 15.000", std::nullopt},
      {"Your code is 482913. Never tell it!", Parts{"Your code is", "4", "8", "2", "9", "1", "3", ". Never tell it!"}},
      {"Your code is 007. Never tell it!", Parts{"Your code is", "0", "0", "7", ". Never tell it!"}},
      {"Your code is 1234567890123. Never tell it!", std::nullopt},  // longer than a code
      {"Your code is twelve. Never tell it!", std::nullopt},
  };
  // PartsOf keeps two outcomes apart: nullopt when no pattern fits the text, and an empty list
  // when one fits but its value is refused, as with 1000.00 below.
  for (const auto& [lText, lParts] : lCases) EXPECT_EQ(app::SpeechPattern::PartsOf(lText), lParts) << lText;
  // 1250 hundredths are 12.50, said as 12, 50.
  EXPECT_EQ(lPay.Parts({1250}), (Parts{"Pay", "12", "50"})) << "an amount given in hundredths";
  EXPECT_EQ(lCode.Parts({4829}), (Parts{"Your code is", "4", "8", "2", "9", ". Never tell it!"}));

  // Out of its range an amount says nothing and names itself.
  EXPECT_EQ(app::SpeechPattern::PartsOf("Pay 1000.00"), Parts{});
  EXPECT_TRUE(lHarness.LogHasError("\"Pay {0.00}\": 1000.00 is outside 0 to 999")) << lHarness.LogText();

  // What they need voiced: the words, the numbers of the range with "oh" and the hundredths; a code
  // only its ten digits.
  const Parts lPayTexts = lPay.Texts();
  for (const char* lText : {"Pay", "0", "99", "hundred", "oh"}) EXPECT_NE(std::find(lPayTexts.begin(), lPayTexts.end(), lText), lPayTexts.end()) << lText;
  // "Pay", the numbers 0 to 99, "hundred" and "oh". The hundredths share the numbers' voices, and
  // "thousand" is not needed as the range ends at 999.
  EXPECT_EQ(lPayTexts.size(), 1u + 100u + 1u + 1u);
  EXPECT_EQ(lCode.Texts(), (Parts{"Your code is", ". Never tell it!", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

}  // namespace
