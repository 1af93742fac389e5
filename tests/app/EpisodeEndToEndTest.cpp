// Whole episodes through the executable, headless, as a child plays them: taps from an input file,
// what happened read back from the trace. The answers are found the way a content author finds
// them, in the scene tree that --check-scene --tree prints.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Device.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

using nlohmann::json;

// The components of the object at aPath in the main scene's tree.
json ComponentsAt(const std::string& aTree, const std::string& aPath) {
  std::istringstream lLines(aTree);
  for (std::string lLine; std::getline(lLines, lLine);) {
    if (lLine.rfind(aPath + " [", 0) == 0) return json::parse(lLine.substr(aPath.size() + 1));
  }
  return json::array();
}

json FieldOf(const json& aComponents, const std::string& aType, const std::string& aField) {
  for (const json& lComponent : aComponents) {
    if (lComponent.value("type", "") == aType) return lComponent.value(aField, json());
  }
  return json();
}

std::vector<int> RightAnswers(const json& aQuestions) {
  std::vector<int> lAnswers;
  for (const json& lQuestion : aQuestions) lAnswers.push_back(lQuestion.at("mValidAnswerID").get<int>());
  return lAnswers;
}

// Timed taps, written as the input file takes them.
class Steps {
public:
  double Tap(double aAt, const std::string& aPath) {
    mSteps.push_back({{"at", aAt}, {"tap", aPath}});
    return aAt;
  }
  // Taps one answer a question, each after the screen's pause between questions.
  double Answer(double aAt, const std::string& aAnswers, const std::vector<int>& aRight, double aPause) {
    for (int lRight : aRight) aAt = Tap(aAt + aPause, aAnswers + "/A" + std::to_string(lRight));
    return aAt;
  }
  std::string Text() const { return mSteps.dump(1); }

private:
  json mSteps = json::array();
};

struct Trace {
  std::vector<json> mEvents;

  explicit Trace(const std::filesystem::path& aFile) {
    std::ifstream lIn(aFile);
    for (std::string lLine; std::getline(lIn, lLine);) mEvents.push_back(json::parse(lLine));
  }
  // The values of aKey of every event of kind aEvent, in order.
  std::vector<std::string> Values(const std::string& aEvent, const std::string& aKey) const {
    std::vector<std::string> lValues;
    for (const json& lEvent : mEvents) {
      if (lEvent.at("event") != aEvent) continue;
      const json& lValue = lEvent.value(aKey, json());
      lValues.push_back(lValue.is_string() ? lValue.get<std::string>() : lValue.dump());
    }
    return lValues;
  }
  const json* Last(const std::string& aEvent, const std::string& aKey, const std::string& aValue) const {
    for (auto lIt = mEvents.rbegin(); lIt != mEvents.rend(); ++lIt) {
      if (lIt->at("event") == aEvent && lIt->value(aKey, "") == aValue) return &*lIt;
    }
    return nullptr;
  }
};

class EpisodeEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    const test::CommandResult lTree = test::RunApp("--check-scene " MT_CONTENT_DIR "/scenes/main.json --tree");
    ASSERT_EQ(lTree.mExit, 0) << lTree.mOutput;
    mTree = lTree.mOutput;
  }

  // Runs the app headless for aSeconds at 60 frames a second with these steps; the trace it wrote.
  Trace Run(const Steps& aSteps, double aSeconds) {
    const auto lInput = mDir.Write("input.json", aSteps.Text());
    const auto lTrace = mDir / "trace.jsonl";
    const test::CommandResult lResult =
        test::RunApp("--headless --frames " + std::to_string(static_cast<int>(aSeconds * 60)) + " --data-dir " +
                     (mDir / "data").string() + " --input " + lInput.string() + " --trace " + lTrace.string());
    EXPECT_EQ(lResult.mExit, 0) << lResult.mOutput;
    mOutput = lResult.mOutput;
    return Trace(lTrace);
  }

  std::string mTree;
  std::string mOutput;
  test::TempDir mDir;
};

TEST_F(EpisodeEndToEnd, E01FromAFreshDataFolderToAGoodSummaryAndOnIntoE02WhichWaits) {
  const json lLibrary = FieldOf(ComponentsAt(mTree, "/Library"), "Library", "mEpisodes");
  ASSERT_TRUE(lLibrary.is_array() && lLibrary.size() == 15) << mTree.substr(0, 200);
  const std::vector<int> lInGame =
      RightAnswers(FieldOf(ComponentsAt(mTree, "/Canvas/Game/Screen/Games/E01Quiz"), "Game15", "mQuestions"));
  const std::vector<int> lQuiz = RightAnswers(lLibrary.at(0).at("mQuestions"));
  ASSERT_GE(lInGame.size(), 6u);
  ASSERT_GE(lQuiz.size(), 6u);

  // The splash lasts 3 s and E01's built-in clip 10 s; answers come 2.5 s apart.
  Steps lSteps;
  double lAt = lSteps.Tap(4.0, "/Canvas/Library/Episodes/Episode E01");
  lAt = lSteps.Tap(lAt + 12.0, "/Canvas/Game/Screen/Info/Card/Start");
  lAt = lSteps.Answer(lAt, "/Canvas/Game/Screen/Games/E01Quiz", lInGame, 3.0);
  lAt = lSteps.Tap(lAt + 4.0, "/Canvas/Game/Screen/Completed/Card/Quiz");
  lAt = lSteps.Tap(lAt + 1.0, "/Canvas/Quiz/Screen/Intro/Card/Start");
  lAt = lSteps.Answer(lAt, "/Canvas/Quiz/Screen/Body", lQuiz, 3.0);
  lAt = lSteps.Tap(lAt + 4.0, "/Canvas/Quiz/Screen/Good/Card/Next");
  const Trace lTrace = Run(lSteps, lAt + 5.0);

  EXPECT_EQ(lTrace.Values("state", "state"), (std::vector<std::string>{"Library", "Video", "Game", "Quiz", "Video"}))
      << mOutput;
  EXPECT_EQ(lTrace.Values("episode", "id"), (std::vector<std::string>{"E01", "E02"}));
  EXPECT_EQ(lTrace.Values("video", "video"), (std::vector<std::string>{"loaded", "prepared", "ended", "loaded"}));
  EXPECT_EQ(lTrace.Values("game", "game"), (std::vector<std::string>{"started", "completed"}));
  const std::vector<std::string> lAnswers = lTrace.Values("quiz", "correct");
  ASSERT_EQ(lAnswers.size(), lQuiz.size() + 2);  // started, the answers, the summary
  for (std::size_t lIndex = 1; lIndex <= lQuiz.size(); ++lIndex) EXPECT_EQ(lAnswers[lIndex], "true") << lIndex;
  const json* lSummary = lTrace.Last("quiz", "quiz", "summary");
  ASSERT_NE(lSummary, nullptr);
  EXPECT_EQ(lSummary->at("good"), true);
  EXPECT_EQ(lSummary->at("score"), static_cast<int>(lQuiz.size()));
  // E02 is not on a fresh device: it is loaded from no path and never prepared, so it waits.
  EXPECT_EQ(lTrace.Values("video", "path").back(), "");
}

TEST_F(EpisodeEndToEnd, AnEpisodeWhoseVideoIsInTheDataFolderPlaysToItsGame) {
  // A video put on the device by hand, with its entry in the local list.
  const auto lVideo = test::PutVideoOnDevice(mDir / "data", "E15", MT_BINARY_DIR "/sample-videos/E15.mp4");

  Steps lSteps;
  const double lAt = lSteps.Tap(4.0, "/Canvas/Library/Episodes/Episode E15");
  const Trace lTrace = Run(lSteps, lAt + 70.0);

  EXPECT_EQ(lTrace.Values("episode", "id"), (std::vector<std::string>{"E15"})) << mOutput;
  EXPECT_EQ(lTrace.Values("video", "video"), (std::vector<std::string>{"loaded", "prepared", "ended"}));
  EXPECT_EQ(lTrace.Values("video", "path").front(), lVideo.string());
  EXPECT_EQ(lTrace.Values("state", "state"), (std::vector<std::string>{"Library", "Video", "Game"}));
}

}  // namespace
