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

struct SpokenCase {
  const char* mText;
  const char* mSpoken;
};

class SpokenForm : public ::testing::TestWithParam<SpokenCase> {};

TEST_P(SpokenForm, DropsPicturesAndSymbolsAndTidiesSpaces) {
  EXPECT_EQ(VoiceKey::SpokenForm(GetParam().mText), GetParam().mSpoken);
}

INSTANTIATE_TEST_SUITE_P(Texts, SpokenForm,
                         ::testing::Values(SpokenCase{"Well done!", "Well done!"},
                                           SpokenCase{"🏆 Well done!", "Well done!"},
                                           SpokenCase{"✅\nRight!", "Right!"},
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
  EXPECT_EQ(VoiceKey::Key("").size(), 16u);
  EXPECT_NE(VoiceKey::Key("a"), VoiceKey::Key("b"));
}

TEST(SpeechPattern, SaysANumberSentenceInPartsThatHaveVoices) {
  const app::SpeechPattern lScore{"{} of {} right!", 0, 20};
  EXPECT_EQ(lScore.SlotCount(), 2);
  EXPECT_EQ(lScore.Parts({7, 8}), (std::vector<std::string>{"7", "of", "8", "right!"}));
  const app::SpeechPattern lPrice{"That is {}. The price is {}.", 0, 100};
  EXPECT_EQ(lPrice.Parts({12, 10}), (std::vector<std::string>{"That is", "12", ". The price is", "10", "."}));

  const std::vector<std::string> lTexts = lScore.Texts();
  EXPECT_EQ(lTexts.size(), 2u + 21u);
  EXPECT_EQ(lTexts[0], "of");
  EXPECT_EQ(lTexts[1], "right!");
  EXPECT_EQ(lTexts[2], "0");
  EXPECT_EQ(lTexts.back(), "20");
}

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
  EXPECT_EQ(lTexts.size(), 1u + 100u + 2u);
  EXPECT_NE(std::find(lTexts.begin(), lTexts.end(), "hundred"), lTexts.end());
  EXPECT_NE(std::find(lTexts.begin(), lTexts.end(), "thousand"), lTexts.end());
}

TEST(SpeechPattern, FindsItsNumbersInTheSentenceALabelShows) {
  const app::SpeechPattern lPrice{"That is {}. The price is {}.", 0, 100};
  const std::pair<const char*, std::optional<std::vector<int>>> lCases[] = {
      {"That is 12. The price is 10.", std::vector<int>{12, 10}},
      {"That is  12. The price is 10 .", std::vector<int>{12, 10}},
      {"That is 120. The price is -3.", std::vector<int>{120, -3}},  // found, then refused by the range
      {"That is twelve. The price is 10.", std::nullopt},
      {"That is 12. The price is 10", std::nullopt},
      {"That is 12. The price is 10. Pay now.", std::nullopt},
      {"That is 1234567890. The price is 10.", std::nullopt},
      {"That is . The price is .", std::nullopt},
  };
  for (const auto& [lText, lValues] : lCases) EXPECT_EQ(lPrice.Match(lText), lValues) << lText;
  EXPECT_FALSE(app::SpeechPattern::IsSpokenInParts("Well done!"));
  EXPECT_TRUE(app::SpeechPattern::IsSpokenInParts("That is 3. The price is 4."));
}

TEST(SpeechPattern, RefusesValuesThatHaveNoVoice) {
  test::Harness lHarness;
  const app::SpeechPattern lScore{"{} of {} right!", 0, 20};
  EXPECT_TRUE(lScore.Parts({21, 8}).empty());
  EXPECT_TRUE(lHarness.LogHasError("\"{} of {} right!\": 21 is outside 0 to 20")) << lHarness.LogText();
  EXPECT_TRUE(lScore.Parts({7}).empty());
  EXPECT_TRUE(lHarness.LogHasError("has 2 slots, given 1 values")) << lHarness.LogText();
}

}  // namespace
