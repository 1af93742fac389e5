// --input FILE: the timed taps and drags that end-to-end tests and demos play into the app.
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

// One row of the table below. mError is matched as a substring, so a row can pin a whole message
// or just the part that matters, such as "a step is one of".
struct BadInput {
  const char* mText;
  const char* mError;  // what the message must say, after "input.json: "
};

// Holds no state of its own: each row of the table runs as a separate test with a fresh script.
class InputScriptErrors : public ::testing::TestWithParam<BadInput> {};

TEST_P(InputScriptErrors, NameTheFileTheStepAndWhatIsWrong) {
  app::InputScript lScript;
  std::string lError;
  EXPECT_FALSE(lScript.LoadText(GetParam().mText, "input.json", lError));
  // rfind with position 0 can match only at the very start, so this checks a prefix: the file name
  // has to lead the message, not just occur in it.
  EXPECT_EQ(lError.rfind("input.json: ", 0), 0u) << lError;
  EXPECT_NE(lError.find(GetParam().mError), std::string::npos) << lError;
  // A failed load must leave nothing behind, even when earlier steps were good. In the row whose
  // second step lacks an action, the valid tap at 1 must not be kept either.
  EXPECT_TRUE(lScript.Steps().empty());
}

// Messages count steps from 1 but give the place as a JSON pointer, which counts from 0: a fault
// in the second step reads "step 2 (/1". The 1e400 row fails as bad JSON rather than as a bad
// time, because the number overflows a double before the step is looked at.
INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptErrors,
    ::testing::Values(BadInput{"[{\"at\": 1,", "not a JSON list of steps"}, BadInput{"{\"at\": 1}", "expected a list of steps"},
                      BadInput{"[5]", "step 1 (/0: expected a step"},
                      BadInput{"[{\"tap\": [1, 2]}]", "step 1 (/0/at: expected the time"},
                      BadInput{"[{\"at\": -1, \"tap\": [1, 2]}]", "/0/at: expected the time of the step in seconds, 0 or more"},
                      BadInput{"[{\"at\": 1e400, \"tap\": [1, 2]}]", "not a JSON list of steps"},
                      BadInput{"[{\"at\": 1, \"tap\": [1, 2]}, {\"at\": 2}]", "step 2 (/1: a step is one of a \"tap\", a \"drag\" or a \"key\""},
                      BadInput{"[{\"at\": 1, \"tap\": [1, 2], \"drag\": {}}]", "a step is one of"},
                      BadInput{"[{\"at\": 1, \"tap\": [1, 2], \"key\": \"F3\"}]", "a step is one of"},
                      BadInput{"[{\"at\": 1, \"key\": \"f3\"}]", "/0/key: expected one of Back, F3, found \"f3\""},
                      BadInput{"[{\"at\": 1, \"key\": 3}]", "/0/key: expected one of"},
                      BadInput{"[{\"at\": 1, \"tap\": [1, 2], \"click\": 1}]", "/0/click: unknown key"},
                      BadInput{"[{\"at\": 1, \"tap\": \"Canvas/A\"}]", "/0/tap: expected an absolute path"},
                      BadInput{"[{\"at\": 1, \"tap\": [1]}]", "/0/tap: expected a path \"/Canvas/...\" or a point [x, y]"},
                      BadInput{"[{\"at\": 1, \"tap\": [1, 2], \"finger\": 12}]", "/0/finger: expected a finger from 0 to 9"},
                      BadInput{"[{\"at\": 1, \"drag\": {\"from\": [0, 0]}}]", "/0/drag: expected {\"from\""},
                      BadInput{"[{\"at\": 1, \"drag\": {\"from\": [0, 0], \"to\": [1, 1], \"seconds\": 0}}]",
                               "/0/drag/seconds: expected a duration above 0"},
                      BadInput{"[{\"at\": 1, \"drag\": {\"from\": [0, 0], \"to\": \"x\"}}]", "/0/drag/to: expected an absolute path"}));

// The two controls are centred 400 units apart, with half-widths of 50 and 200, so 150 units lie
// between them and a tap on Go cannot move the slider. The slider starts at 0.5 so that a test can
// tell an untouched one from one dragged to either end.
constexpr const char* kScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Go", "components": [{"type": "RectTransform", "mAnchoredPosition": [-200, 0], "mSizeDelta": [100, 100]},
                                {"type": "Image"}, {"type": "Button"}]},
  {"name": "Volume", "components": [{"type": "RectTransform", "mAnchoredPosition": [200, 0], "mSizeDelta": [400, 40]},
                                    {"type": "Image"}, {"type": "Slider", "mValue": 0.5}]}]}]})";

// Loading judges only the form of a path; whether it names an object needs the scene's roots. Both
// paths here are well formed, so LoadText succeeds and CheckPaths has to catch the second.
TEST(InputScript, AnUnknownPathIsRefusedBeforeTheRun) {
  test::Harness lHarness;
  const platform::LoadedScene lScene = lHarness.Parse(kScene);
  app::InputScript lScript;
  std::string lError;
  ASSERT_TRUE(lScript.LoadText(R"([{"at": 1, "tap": "/Canvas/Go"}, {"at": 2, "tap": "/Canvas/Gone"}])", "input.json", lError));
  std::vector<const platform::SceneObject*> lRoots;
  // These are borrowed pointers: lScene keeps the objects and must outlive lRoots.
  for (const auto& lRoot : lScene.mRoots) lRoots.push_back(lRoot.get());
  EXPECT_FALSE(lScript.CheckPaths(lRoots, lError));
  // Here the step is named by its time, 2, not by its position in the list.
  EXPECT_NE(lError.find("input.json: the step at 2"), std::string::npos) << lError;
  EXPECT_NE(lError.find("\"/Canvas/Gone\", which is no object of the scenes"), std::string::npos) << lError;
}

TEST(InputPlayer, TapsAnObjectByPathAndDragsASliderInTheFollowingFrames) {
  test::Harness lHarness(0.1);
  ASSERT_TRUE(lHarness.Load(kScene));
  int lClicks = 0;
  lHarness.Find("/Canvas/Go")->GetComponent<platform::Button>()->mOnClick.AddListener([&] { ++lClicks; });
  auto* lSlider = lHarness.Find("/Canvas/Volume")->GetComponent<platform::Slider>();
  app::InputScript lScript;
  std::string lError;
  // Steps out of order are played in time order; a drag goes from the slider's left end to its right.
  ASSERT_TRUE(lScript.LoadText(R"([{"at": 1.0, "drag": {"from": [840, 360], "to": [1040, 360], "seconds": 0.4}},
                                   {"at": 0.3, "tap": "/Canvas/Go"}])",
                               "input.json", lError))
      << lError;
  // The player takes the script over, so lScript is not to be used after this. Being declared
  // after the harness, the player is also destroyed before it.
  app::InputPlayer lPlayer(lHarness.Engine(), std::move(lScript));
  // The checks fall between the steps: at 0.25 s the tap at 0.3 is still to come, at 0.55 s it is
  // done but the drag at 1.0 has not begun, and at 1.55 s the drag, which ends at 1.4, is over.
  lHarness.StepSeconds(0.25);
  EXPECT_EQ(lClicks, 0);
  lHarness.StepSeconds(0.3);
  EXPECT_EQ(lClicks, 1);
  // The drag stands first in the file, so a slider still at 0.5 shows that it was not played
  // before its time.
  EXPECT_FLOAT_EQ(lSlider->mValue, 0.5f);
  lHarness.StepSeconds(1.0);
  EXPECT_TRUE(lPlayer.IsFinished());
  EXPECT_FLOAT_EQ(lSlider->mValue, 1.0f);
  EXPECT_EQ(lHarness.ErrorCount(), 0u) << lHarness.LogText();
}

TEST(InputPlayer, AKeyIsDownForOneFrame) {
  test::Harness lHarness(0.1);
  ASSERT_TRUE(lHarness.Load(kScene));
  app::InputScript lScript;
  std::string lError;
  ASSERT_TRUE(lScript.LoadText(R"([{"at": 0.3, "key": "F3"}])", "input.json", lError)) << lError;
  app::InputPlayer lPlayer(lHarness.Engine(), std::move(lScript));
  platform::Input& lInput = lHarness.Service<platform::Input>();
  int lDownFrames = 0;
  for (int lFrame = 0; lFrame < 10; ++lFrame) {
    lHarness.Step();
    lDownFrames += lInput.GetKeyDown(platform::Key::F3) ? 1 : 0;
    // GetKeyDown marks the press and GetKey the key being held. If they agree in every frame, the
    // key is never held past the frame it went down in. Frames without the key pass as well, so
    // the count after the loop is what proves that the press happened.
    EXPECT_EQ(lInput.GetKey(platform::Key::F3), lInput.GetKeyDown(platform::Key::F3)) << "frame " << lFrame;
  }
  EXPECT_EQ(lDownFrames, 1);
  EXPECT_TRUE(lPlayer.IsFinished());
}

TEST(InputFlag, ATapInTheRunLoadsTheSceneItsButtonAsksFor) {
  test::TempDir lDir;
  // The splash's own timer is far away: only the tap can load "main".
  const auto lScene = lDir.Write("start.json", R"({"objects": [
    {"name": "Splash", "components": [{"type": "SplashScreen", "mDelay": 1000}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Go", "components": [{"type": "RectTransform", "mSizeDelta": [200, 200]}, {"type": "Image"},
        {"type": "Button", "mOnClick": [{"target": "/Splash", "operation": "LoadMain"}]}]}]}]})");
  const auto lGood = lDir.Write("good.json", R"([{"at": 0.5, "tap": "/Canvas/Go"}])");
  const auto lBad = lDir.Write("bad.json", R"([{"at": 0.5, "tap": "/Canvas/Stop"}])");
  // At 60 frames a second the run lasts 1 s, so the tap at 0.5 comes about halfway and leaves some
  // 30 frames for the scene to load. Both runs share these arguments and differ only in their
  // input file.
  const std::string lRun = "--headless --frames 60 --data-dir " + (lDir / "data").string() + " --scene " + lScene.string();
  const test::CommandResult lTapped = test::RunApp(lRun + " --input " + lGood.string());
  EXPECT_EQ(lTapped.mExit, 0) << lTapped.mOutput;
  EXPECT_NE(lTapped.mOutput.find("scene \"main\""), std::string::npos) << lTapped.mOutput;
  // The path /Canvas/Stop is well formed but names nothing in the start scene, so the app must end
  // with exit code 2 and name the option, the file and the step's time.
  const test::CommandResult lRefused = test::RunApp(lRun + " --input " + lBad.string());
  EXPECT_EQ(lRefused.mExit, 2) << lRefused.mOutput;
  EXPECT_NE(lRefused.mOutput.find("--input: " + lBad.string() + ": the step at 0.5"), std::string::npos) << lRefused.mOutput;
}

}  // namespace
