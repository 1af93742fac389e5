// The voices the build makes: the app's own list of the texts a child reads, voiced once, kept, and
// remade only for a text that changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "speech/VoiceKey.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

using app::VoiceKey;

// A content folder with a splash and a main scene, each with a text a child reads.
void WriteContent(const test::TempDir& aDir, const std::string& aMainText) {
  aDir.Write("content/scenes/splash.json",
             R"({"objects": [{"name": "Splash", "components": [{"type": "SpeakText", "mText": "🏦 Hello there."}]}]})");
  aDir.Write("content/scenes/main.json", R"({"objects": [{"name": "Card", "components": [{"type": "SpeakText", "mLabels": ["Words", "Home"]}],
    "children": [{"name": "Words", "components": [{"type": "Text", "mText": ")" + aMainText + R"("}]},
                 {"name": "Home", "components": [{"type": "Text", "mText": "🏠"}]}]}]})");
}

// The list as --list-texts prints it: file to words.
std::map<std::string, std::string> ListOf(const test::TempDir& aDir) {
  const test::CommandResult lList = test::RunApp("--list-texts --content " + (aDir / "content").string());
  EXPECT_EQ(lList.mExit, 0) << lList.mOutput;
  std::map<std::string, std::string> lTexts;
  std::istringstream lLines(lList.mOutput);
  for (std::string lLine; std::getline(lLines, lLine);) {
    const std::size_t lTab = lLine.find('\t');
    if (lLine.empty() || lLine[0] == '#' || lTab == std::string::npos) continue;
    lTexts[lLine.substr(0, lTab)] = lLine.substr(lTab + 1);
  }
  return lTexts;
}

test::CommandResult MakeVoices(const test::TempDir& aDir) {
  return test::RunCommand("MT_CONTENT_TEMP=" + (aDir / "build").string() + " " MT_SOURCE_DIR "/scripts/make-voices " MT_BINARY_DIR
                          "/src/app/moneytales " + (aDir / "content").string());
}

TEST(MakeVoices, NoTextOfTheAppIsVoicedWithAPriceOrACodeInIt) {
  // A price in a sentence is said in parts, the way the app's prices are said ("fifteen", not "fifteen
  // point zero zero"), and a code digit by digit: a sentence voiced whole with one in it has lost its
  // number pattern (its words changed in the scene, say).
  const test::CommandResult lList = test::RunApp("--list-texts");
  ASSERT_EQ(lList.mExit, 0) << lList.mOutput;
  const std::regex lWhole(R"([0-9]+\.[0-9][0-9]|[0-9]{5,})");
  std::istringstream lLines(lList.mOutput);
  int lCount = 0;
  for (std::string lLine; std::getline(lLines, lLine); ++lCount) {
    if (lLine.empty() || lLine[0] == '#') continue;
    EXPECT_FALSE(std::regex_search(lLine.substr(lLine.find('\t') + 1), lWhole)) << lLine;
  }
  EXPECT_GT(lCount, 1000);
}

TEST(MakeVoices, ListsTheTextsOfBothScenesByTheirWordsAndVoicesEachOnce) {
  test::TempDir lDir;
  WriteContent(lDir, "Tap the coin.");
  const std::map<std::string, std::string> lList = ListOf(lDir);
  EXPECT_EQ(lList.at(VoiceKey::File("Hello there.")), "Hello there.");
  EXPECT_EQ(lList.at(VoiceKey::File("Tap the coin.")), "Tap the coin.");
  EXPECT_EQ(lList.count(""), 0u) << "a picture alone is not listed";
  // The number sentences declared in code come with every list: their words and each number.
  EXPECT_EQ(lList.at(VoiceKey::File("right!")), "right!");
  EXPECT_EQ(lList.at(VoiceKey::File("7")), "7");

  const test::CommandResult lFirst = MakeVoices(lDir);
  ASSERT_EQ(lFirst.mExit, 0) << lFirst.mOutput;
  EXPECT_NE(lFirst.mOutput.find(std::to_string(lList.size()) + " voices made"), std::string::npos) << lFirst.mOutput;
  for (const auto& [lFile, lText] : lList) {
    const test::CommandResult lInfo = test::RunCommand("for o in t r c; do soxi -$o " + (lDir / "content" / lFile).string() + "; done");
    EXPECT_EQ(lInfo.mOutput, "vorbis\n22050\n1\n") << lText;
  }
  EXPECT_TRUE(std::filesystem::is_empty(lDir / "build")) << "temporary files are left in the build tree";
}

TEST(MakeVoices, ASecondRunMakesNothingAndAChangedTextGetsANewFile) {
  test::TempDir lDir;
  WriteContent(lDir, "Tap the coin.");
  ASSERT_EQ(MakeVoices(lDir).mExit, 0);
  const std::filesystem::path lKept = lDir / "content" / VoiceKey::File("Hello there.");
  const std::filesystem::path lOld = lDir / "content" / VoiceKey::File("Tap the coin.");
  const auto lMade = std::filesystem::last_write_time(lKept);

  const test::CommandResult lAgain = MakeVoices(lDir);
  ASSERT_EQ(lAgain.mExit, 0) << lAgain.mOutput;
  EXPECT_NE(lAgain.mOutput.find(" 0 voices made, 0 removed"), std::string::npos) << lAgain.mOutput;
  EXPECT_EQ(std::filesystem::last_write_time(lKept), lMade);

  WriteContent(lDir, "Tap the note.");
  const test::CommandResult lChanged = MakeVoices(lDir);
  ASSERT_EQ(lChanged.mExit, 0) << lChanged.mOutput;
  EXPECT_NE(lChanged.mOutput.find(" 1 voices made, 1 removed"), std::string::npos) << lChanged.mOutput;
  EXPECT_TRUE(std::filesystem::is_regular_file(lDir / "content" / VoiceKey::File("Tap the note.")));
  EXPECT_FALSE(std::filesystem::exists(lOld));
  EXPECT_EQ(std::filesystem::last_write_time(lKept), lMade);
}

}  // namespace
