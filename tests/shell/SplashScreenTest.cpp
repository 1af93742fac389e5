#include <gtest/gtest.h>

#include <cmath>

#include "shell/SplashScreen.h"
#include "support/Harness.h"

namespace {

class Splash : public ::testing::TestWithParam<double> {};

TEST_P(Splash, LoadsTheMainSceneAfterItsDelay) {
  const double lDelay = GetParam();
  test::TempDir lContent;
  lContent.Write("scenes/main.json", R"({"objects": [{"name": "MainRoot"}]})");
  test::Harness lHarness(0.25);
  lHarness.SetContentFolder(lContent.Path());
  std::string lErrors;
  ASSERT_TRUE(lHarness.Load(R"({"objects": [{"name": "Splash", "components": [{"type": "SplashScreen", "mDelay": )" +
                                std::to_string(lDelay) + "}]}]}",
                            &lErrors))
      << lErrors;
  // The first frame schedules the load; the delay counts from there, and the scene changes at the end
  // of the frame in which the delay has passed.
  const int lFrames = 1 + static_cast<int>(std::lround(lDelay / 0.25));
  lHarness.Step(lFrames - 1);
  if (lFrames > 1) {
    EXPECT_NE(lHarness.Find("/Splash"), nullptr) << "still waiting one frame before the delay has passed";
  }
  lHarness.Step();
  EXPECT_EQ(lHarness.Find("/Splash"), nullptr);
  EXPECT_NE(lHarness.Find("/MainRoot"), nullptr);
  EXPECT_EQ(lHarness.Engine().SceneName(), "main");
}

INSTANTIATE_TEST_SUITE_P(Delays, Splash, ::testing::Values(3.0, 0.0));

}  // namespace
