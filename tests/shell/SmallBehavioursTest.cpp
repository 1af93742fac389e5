// ShowOnTouch, RotateRect and Test.
#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "shell/RotateRect.h"
#include "shell/ShowOnTouch.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace {

// Holds a CanvasGroup and a ShowOnTouch on one object and steps it at 0.1 s a frame, so that alpha
// can be checked frame by frame. The expected change of 0.15 a frame amounts to 1.5 per second.
class ShowOnTouchTest : public ::testing::Test {
protected:
  // aFields is pasted straight after the last field, so it must bring its own leading comma. The
  // return type is void because ASSERT_TRUE needs it, and the pointers are set only once the scene
  // has loaded.
  void Load(const std::string& aFields = "") {
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(R"({"objects": [{"name": "Overlay", "components": [{"type": "CanvasGroup"},
        {"type": "ShowOnTouch", "mOpacityGroup": "." )" + aFields + "}]}]}",
                              &lErrors))
        << lErrors;
    mGroup = mHarness.Find("/Overlay")->GetComponent<platform::CanvasGroup>();
    mShow = mHarness.Find("/Overlay")->GetComponent<app::ShowOnTouch>();
  }
  test::Harness mHarness{0.1};
  platform::CanvasGroup* mGroup = nullptr;
  app::ShowOnTouch* mShow = nullptr;
};

TEST_F(ShowOnTouchTest, FadesInByItsSpeedEndingExactlyAtOneThenOutAfterTheDuration) {
  Load();
  mHarness.Step();
  EXPECT_EQ(mGroup->Alpha(), 0.0f) << "hidden at the first frame by default";
  test::TouchDown(mHarness, platform::Vector2(10.0f, 10.0f));  // frame 2, t = 0.2
  EXPECT_NEAR(mGroup->Alpha(), 0.15f, 1e-6f);
  mHarness.Step();
  EXPECT_NEAR(mGroup->Alpha(), 0.3f, 1e-6f);
  // From 0.3, five more steps of 0.15 would give 1.05, so the fade has to clamp for the exact
  // comparison to hold.
  mHarness.Step(5);
  EXPECT_EQ(mGroup->Alpha(), 1.0f) << "the last step lands exactly on the target";
  // The finger stays down: only the touch that began counts, so it fades 3 s after the down.
  mHarness.StepSeconds(3.0 - 0.7 - 1e-6);  // t = 3.2: not yet past 0.2 + 3
  EXPECT_EQ(mGroup->Alpha(), 1.0f);
  mHarness.Step(2);
  EXPECT_LT(mGroup->Alpha(), 1.0f);
  // Ten frames of 0.15 are more than the whole range, so alpha must also stop exactly at 0.
  mHarness.StepSeconds(1.0);
  EXPECT_EQ(mGroup->Alpha(), 0.0f);
  test::TouchUp(mHarness);
}

TEST_F(ShowOnTouchTest, TwoFingersInOneFrameCountAsOneTouchAndATouchWhileUpOnlyExtends) {
  Load();
  mHarness.Step();
  test::TouchDownAll(mHarness, {{0, {5.0f, 5.0f}}, {1, {50.0f, 50.0f}}});
  EXPECT_NEAR(mGroup->Alpha(), 0.15f, 1e-6f);
  test::TouchUpAll(mHarness, {0, 1});
  mHarness.Step(8);
  ASSERT_EQ(mGroup->Alpha(), 1.0f);
  // The tap must move this time forward while target and alpha stay at 1.
  const float lFirstTouch = mShow->mLastTouch;
  test::Tap(mHarness, platform::Vector2(5.0f, 5.0f));
  EXPECT_GT(mShow->mLastTouch, lFirstTouch);
  EXPECT_EQ(mShow->mFadeTarget, 1.0f);
  EXPECT_EQ(mGroup->Alpha(), 1.0f);
}

TEST_F(ShowOnTouchTest, VisibleByDefaultStartsUpAndFadesOutFromTheFirstFrame) {
  Load(R"(, "mVisibleByDefault": true)");
  mHarness.Step();
  // The first frame already takes one fade step down from 1, without any touch.
  EXPECT_NEAR(mGroup->Alpha(), 1.0f - 0.15f, 1e-6f);
}

TEST(RotateRectTest, TurnsBySpeedTimesDeltaAndNotAtAllByDefault) {
  test::Harness lHarness(0.5);
  std::string lErrors;
  ASSERT_TRUE(lHarness.Load(R"({"objects": [
      {"name": "Still", "components": [{"type": "RectTransform"}, {"type": "RotateRect"}]},
      {"name": "Spin", "components": [{"type": "RectTransform"}, {"type": "RotateRect", "mRotationSpeed": [0, 0, 90]}]}]})",
                            &lErrors))
      << lErrors;
  // Two frames of 0.5 s at 90 degrees per second turn 45 degrees each, 90 in all.
  lHarness.Step(2);
  const auto* lStill = lHarness.Find("/Still")->GetComponent<platform::RectTransform>();
  const auto* lSpin = lHarness.Find("/Spin")->GetComponent<platform::RectTransform>();
  EXPECT_EQ(lStill->LocalEulerAngles(), platform::Vector3(0.0f));
  EXPECT_NEAR(lSpin->LocalEulerAngles().z, 90.0f, 1e-3f);
}

TEST(TestComponent, LogsTheWidthOfItsRectangleEveryFrame) {
  test::Harness lHarness;
  std::string lErrors;
  ASSERT_TRUE(lHarness.Load(R"({"objects": [{"name": "Probe", "components": [
      {"type": "RectTransform", "mSizeDelta": [250.5, 40]}, {"type": "Test"}]}]})",
                            &lErrors))
      << lErrors;
  lHarness.Step(2);
  // The harness cleared the log capture when it was made, so the count starts from nothing and
  // expects one line per frame.
  int lLines = 0;
  for (const auto& lLine : lHarness.LogLines()) lLines += lLine.mText == "250.5" ? 1 : 0;
  EXPECT_EQ(lLines, 2);
}

}  // namespace
