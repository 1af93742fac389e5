#pragma once

// Helpers for the end-to-end runs of the executable: the scene tree that --check-scene --tree
// prints, timed steps written as an input file, and the trace read back.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/AvVideoProbe.h"
#include "support/Device.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace test::e2e {

using nlohmann::json;

// The components of the object at aPath in the main scene's tree.
inline json ComponentsAt(const std::string& aTree, const std::string& aPath) {
  std::istringstream lLines(aTree);
  for (std::string lLine; std::getline(lLines, lLine);) {
    if (lLine.rfind(aPath + " [", 0) == 0) return json::parse(lLine.substr(aPath.size() + 1));
  }
  return json::array();
}

inline json FieldOf(const json& aComponents, const std::string& aType, const std::string& aField) {
  for (const json& lComponent : aComponents) {
    if (lComponent.value("type", "") == aType) return lComponent.value(aField, json());
  }
  return json();
}

inline std::vector<int> RightAnswers(const json& aQuestions) {
  std::vector<int> lAnswers;
  for (const json& lQuestion : aQuestions) lAnswers.push_back(lQuestion.at("mValidAnswerID").get<int>());
  return lAnswers;
}

// The answer to a grown-ups' check as its trace line asks it ("seventeen times eight": 136); -1
// for anything else.
inline int AnswerOf(const std::string& aQuestion) {
  static const char* const kNames[] = {"zero",    "one",     "two",     "three",     "four",     "five",    "six",
                                       "seven",   "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
                                       "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  std::istringstream lWords(aQuestion);
  std::string lLeft, lTimes, lRight;
  lWords >> lLeft >> lTimes >> lRight;
  auto lNumber = [](const std::string& aWord) {
    for (int lIndex = 0; lIndex < 20; ++lIndex) {
      if (aWord == kNames[lIndex]) return lIndex;
    }
    return -1;
  };
  if (lTimes != "times" || lNumber(lLeft) < 0 || lNumber(lRight) < 0) return -1;
  return lNumber(lLeft) * lNumber(lRight);
}

// Timed taps and drags, written as the input file takes them.
class Steps {
public:
  double Tap(double aAt, const std::string& aPath) {
    mSteps.push_back({{"at", aAt}, {"tap", aPath}});
    return aAt;
  }
  // One finger from aFrom to aTo (screen pixels) over aSeconds, then lifted.
  double Drag(double aAt, const std::vector<float>& aFrom, const std::vector<float>& aTo, double aSeconds) {
    mSteps.push_back({{"at", aAt}, {"drag", {{"from", aFrom}, {"to", aTo}, {"seconds", aSeconds}}}});
    return aAt + aSeconds;
  }
  // Taps one answer a question, each after the screen's pause between questions.
  double Answer(double aAt, const std::string& aAnswers, const std::vector<int>& aRight, double aPause) {
    for (int lRight : aRight) aAt = Tap(aAt + aPause, aAnswers + "/A" + std::to_string(lRight));
    return aAt;
  }
  // A child who plays E01 from its tile (its clip aClipSeconds long) through its picture quiz, right
  // answers aInGame, to its quiz; returns the moment the quiz's Start is tapped.
  double PlayE01ToItsQuiz(double aClipSeconds, const std::vector<int>& aInGame) {
    double lAt = Tap(4.0, "/Canvas/Library/Episodes/Episode E01");
    lAt = Tap(lAt + aClipSeconds + 2.0, "/Canvas/Game/Screen/Info/Card/Start");
    lAt = Answer(lAt, "/Canvas/Game/Screen/Games/E01Quiz", aInGame, 3.0);
    lAt = Tap(lAt + 4.0, "/Canvas/Game/Screen/Completed/Card/Quiz");
    return Tap(lAt + 1.0, "/Canvas/Quiz/Screen/Intro/Card/Start");
  }
  // Types aNumber on the number pad of the grown-ups' check aCheck, then OK, aPause apart.
  double TypeOnPad(double aAt, const std::string& aCheck, int aNumber, double aPause = 0.3) {
    for (char lDigit : std::to_string(aNumber)) aAt = Tap(aAt + aPause, aCheck + "/Window/Panel/Pad/Key" + lDigit);
    return Tap(aAt + aPause, aCheck + "/Window/Panel/Pad/Ok");
  }
  std::string Text() const { return mSteps.dump(1); }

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
  // Every event of kind aEvent whose aKey is aValue, in order.
  std::vector<json> All(const std::string& aEvent, const std::string& aKey, const std::string& aValue) const {
    std::vector<json> lFound;
    for (const json& lEvent : mEvents) {
      if (lEvent.at("event") == aEvent && lEvent.value(aKey, "") == aValue) lFound.push_back(lEvent);
    }
    return lFound;
  }
  const json* Last(const std::string& aEvent, const std::string& aKey, const std::string& aValue) const {
    for (auto lIt = mEvents.rbegin(); lIt != mEvents.rend(); ++lIt) {
      if (lIt->at("event") == aEvent && lIt->value(aKey, "") == aValue) return &*lIt;
    }
    return nullptr;
  }
};

// The length of E01's built-in clip, its lesson: as long as its narration, so the taps that follow
// it come after this many seconds, not after a length written into a test.
inline double BuiltInClipSeconds() {
  platform::VideoInfo lClip;
  std::string lError;
  EXPECT_TRUE(platform::ProbeVideoWithLibav(MT_CONTENT_DIR "/videos/E01.mp4", lClip, lError)) << lError;
  return lClip.mLength;
}

class EndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    const test::CommandResult lTree = test::RunApp("--check-scene " MT_CONTENT_DIR "/scenes/main.json --tree");
    ASSERT_EQ(lTree.mExit, 0) << lTree.mOutput;
    mTree = lTree.mOutput;
  }

  // Runs the app headless for aSeconds at 60 frames a second with these steps; the trace it wrote.
  Trace Run(const Steps& aSteps, double aSeconds, const std::string& aMore = "") {
    const auto lInput = mDir.Write("input.json", aSteps.Text());
    const auto lTrace = mDir / "trace.jsonl";
    const test::CommandResult lResult =
        test::RunApp("--headless --frames " + std::to_string(static_cast<int>(aSeconds * 60)) + " --data-dir " +
                     (mDir / "data").string() + " --input " + lInput.string() + " --trace " + lTrace.string() + " " + aMore);
    EXPECT_EQ(lResult.mExit, 0) << lResult.mOutput;
    mOutput = lResult.mOutput;
    return Trace(lTrace);
  }

  // Puts a 10-second video of episode aId on the device, as a finished download would; its path there.
  std::filesystem::path PutVideoOnTheDevice(const std::string& aId) { return test::PutVideoOnDevice(mDir / "data", aId); }

  std::string mTree;
  std::string mOutput;
  test::TempDir mDir;
};

}  // namespace test::e2e
