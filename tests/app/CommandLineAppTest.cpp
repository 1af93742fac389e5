// The executable: --check-scene and a headless run, as a user starts them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/Harness.h"
#include "support/Process.h"

namespace {

using test::RunApp;

// A valid scene shared by the check and the headless run, with a nested, inactive child so that
// more than a bare root is read.
constexpr const char* kGood = R"({"objects": [{"name": "Root", "children": [{"name": "Child", "active": false}]}]})";

TEST(CheckScene, PrintsOkForAGoodScene) {
  test::TempDir lDir;
  const test::CommandResult lResult = RunApp("--check-scene " + lDir.Write("good.json", kGood).string());
  EXPECT_EQ(lResult.mExit, 0) << lResult.mOutput;
  // The whole output is compared, so a good scene may print nothing besides "ok".
  EXPECT_EQ(lResult.mOutput, "ok\n");
}

// One file holds two unrelated errors, an unknown component type and a number as a name. Both must
// be reported, which shows that the check goes on after the first.
TEST(CheckScene, PrintsEveryErrorAndFails) {
  test::TempDir lDir;
  const auto lFile = lDir.Write("bad.json", R"({"objects": [{"components": [{"type": "Nope"}]}, {"name": 5}]})");
  const test::CommandResult lResult = RunApp("--check-scene " + lFile.string());
  EXPECT_EQ(lResult.mExit, 1);
  EXPECT_NE(lResult.mOutput.find(lFile.string() + ": /objects/0/components/0/type: unknown component type \"Nope\""),
            std::string::npos)
      << lResult.mOutput;
  // The place is a path into the JSON with indices from 0, so /objects/1/name is the name of the
  // second object.
  EXPECT_NE(lResult.mOutput.find(lFile.string() + ": /objects/1/name: expected a name"), std::string::npos) << lResult.mOutput;
  EXPECT_NE(lResult.mOutput.find("2 errors"), std::string::npos) << lResult.mOutput;
}

TEST(CheckScene, NamesAMissingFile) {
  const test::CommandResult lResult = RunApp("--check-scene /nonexistent/scene.json");
  EXPECT_EQ(lResult.mExit, 1);
  // A file that cannot be read has no place inside it to point to, so "(document)" stands where
  // the path would be.
  EXPECT_NE(lResult.mOutput.find("/nonexistent/scene.json: (document): cannot read the file"), std::string::npos)
      << lResult.mOutput;
}

// The first case overflows, since a double ends near 1.8e308 and 1e400 lies beyond it. The second
// repeats a key, where one value would otherwise be lost silently. Both must come out as ordinary
// errors with a path and exit code 1.
TEST(CheckScene, WhatTheJsonLibraryThrowsForIsAnErrorOfTheFile) {
  const std::vector<std::pair<std::string, std::string>> lCases = {
      {R"({"objects": [{"name": "A", "components": [{"type": "RectTransform", "mSizeDelta": [1e400, 1]}]}]})",
       ": /objects/0/components/0/mSizeDelta/0: expected a number that a double can hold, found 1e400"},
      {R"({"objects": [{"name": "A", "name": "B"}]})", ": /objects/0/name: the key \"name\" is given twice in one object"},
  };
  for (const auto& [lText, lMessage] : lCases) {
    test::TempDir lDir;
    const auto lFile = lDir.Write("bad.json", lText);
    const test::CommandResult lResult = RunApp("--check-scene " + lFile.string());
    EXPECT_EQ(lResult.mExit, 1) << lResult.mOutput;
    // Comparing the full text proves that the error is reported once and nothing follows it, and
    // that the count reads "1 error" in the singular.
    EXPECT_EQ(lResult.mOutput, lFile.string() + lMessage + "\n1 error\n");
  }
}

// A scene that fails during a run is treated differently from one given to --check-scene: the
// errors are logged, the scene is not started, and the app still finishes its frames and exits
// with 0.
TEST(HeadlessRun, AMainSceneWithANumberTooLargeForADoubleIsRefusedAndTheRunGoesOn) {
  test::TempDir lDir;
  // With a delay of 0 the splash scene asks for "main" at once, so the load falls within the 5
  // frames of the run.
  lDir.Write("content/scenes/splash.json", R"({"objects": [{"name": "Splash", "components": [{"type": "SplashScreen", "mDelay": 0}]}]})");
  const auto lMain = lDir.Write("content/scenes/main.json", R"({"objects": [{"name": "Main", "tag": "x", "active": true,
      "components": [{"type": "RectTransform", "mAnchoredPosition": [0, -1e400]}]}]})");
  const test::CommandResult lResult =
      RunApp("--headless --content " + (lDir / "content").string() + " --data-dir " + (lDir / "data").string() + " --frames 5");
  EXPECT_EQ(lResult.mExit, 0) << lResult.mOutput;
  EXPECT_NE(lResult.mOutput.find(lMain.string() + ": /objects/0/components/0/mAnchoredPosition/1: expected a number that a double can hold, found -1e400"),
            std::string::npos)
      << lResult.mOutput;
  EXPECT_NE(lResult.mOutput.find("Engine.LoadScene(): the scene \"main\" has errors and was not started"), std::string::npos)
      << lResult.mOutput;
}

TEST(HeadlessRun, RunsTheFramesAndExitsZero) {
  test::TempDir lDir;
  const test::CommandResult lResult = RunApp("--headless --scene " + lDir.Write("good.json", kGood).string() +
                                             " --data-dir " + (lDir / "data").string() + " --frames 30 --dt 0.5");
  EXPECT_EQ(lResult.mExit, 0) << lResult.mOutput;
  // The count in the message shows that the run ended because its frames were used up.
  EXPECT_NE(lResult.mOutput.find("ran 30 frames headless"), std::string::npos) << lResult.mOutput;
}

// Bad options exit with 2, which sets them apart from the 1 of a scene with errors. The message
// must quote the rejected text, so the user sees which argument to change.
TEST(HeadlessRun, RefusesBadOptionsNamingThem) {
  const test::CommandResult lFrames = RunApp("--headless --frames many");
  EXPECT_EQ(lFrames.mExit, 2);
  EXPECT_NE(lFrames.mOutput.find("--frames expects a whole number of frames, 0 or more, not \"many\""), std::string::npos)
      << lFrames.mOutput;
  const test::CommandResult lUnknown = RunApp("--fast");
  EXPECT_EQ(lUnknown.mExit, 2);
  EXPECT_NE(lUnknown.mOutput.find("unknown option \"--fast\""), std::string::npos) << lUnknown.mOutput;
}

}  // namespace
