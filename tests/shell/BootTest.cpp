// The app's own content: from the splash into the main scene, library shown, local list written.
#include <gtest/gtest.h>

#include "catalogue/Library.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneLoader.h"
#include "shell/Main.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

using test::ReadFile;

// Starts the splash as the engine would and lets it lead on by itself, then checks the main scene,
// its catalogue and the list written to the data folder.
TEST(Boot, SplashLeadsToTheMainSceneWithTheLibraryShown) {
  test::TempDir lData;
  test::Harness lHarness;
  lHarness.Service<platform::Device>().SetPersistentDataPath(lData.Path());
  platform::SceneLoader lLoader(lHarness.Engine().ContentFolder());
  platform::LoadedScene lSplash = lLoader.LoadFile(lHarness.Engine().SceneFile("splash"));
  ASSERT_TRUE(lSplash.Ok()) << lSplash.ErrorText();
  lHarness.Engine().StartScene(std::move(lSplash));

  // Waits at most 240 frames, four seconds at 60 a second; the splash should take about three.
  ASSERT_TRUE(lHarness.StepUntil([&] { return lHarness.Engine().SceneName() == "main"; }, 4 * 60));
  EXPECT_NEAR(lHarness.Engine().FrameTime(), 3.0, 0.05);
  // One more frame lets the new scene's components run before they are looked at.
  lHarness.Step();
  ASSERT_TRUE(app::Main::Instance);
  EXPECT_EQ(app::Main::Instance->mState, app::ApplicationState::Library);
  EXPECT_TRUE(lHarness.Find("/Canvas/Library")->IsActiveInHierarchy());
  EXPECT_FALSE(lHarness.Find("/Canvas/Video/Screen")->IsActiveInHierarchy());
  EXPECT_FALSE(lHarness.Find("/Canvas/InfoWindow")->IsActiveInHierarchy());

  ASSERT_TRUE(app::Library::Instance);
  ASSERT_EQ(app::Library::Instance->mEpisodes.size(), 16u);
  for (const auto& lEpisode : app::Library::Instance->mEpisodes) {
    // A good summary takes five right answers, so six questions leave room for one mistake.
    EXPECT_GE(lEpisode->mQuestions.size(), 6u) << lEpisode->mId;
    for (const auto& lQuestion : lEpisode->mQuestions) {
      // The index has to pick one of the three answers, 0 to 2.
      EXPECT_GE(lQuestion.mValidAnswerID, 0) << lEpisode->mId;
      EXPECT_LE(lQuestion.mValidAnswerID, 2) << lEpisode->mId;
    }
  }
  // The list is saved in the background; reading the file before this could find it absent or half
  // written.
  app::Library::Instance->WaitForSaves();
  const std::string lList = ReadFile(lData / "videos_local.xml");
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // file begins with the UTF-8 byte order mark and the XML declaration.
  EXPECT_EQ(lList.rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
  EXPECT_NE(lList.find("<id>E15</id>"), std::string::npos);
  EXPECT_NE(lList.find("<id>E16</id>"), std::string::npos);
  EXPECT_EQ(lHarness.ErrorCount(), 0u) << lHarness.LogText();
}

TEST(Boot, TheExecutableGoesFromTheSplashToTheMainSceneAndWritesTheLocalList) {
  test::TempDir lData;
  // Runs the program as a process of its own, so its exit code, output and files are all there is
  // to check. The frame count makes it end by itself.
  const test::CommandResult lRun = test::RunApp("--headless --data-dir " + lData.Path().string() + " --frames 400");
  EXPECT_EQ(lRun.mExit, 0) << lRun.mOutput;
  EXPECT_NE(lRun.mOutput.find("scene \"main\""), std::string::npos) << lRun.mOutput;
  EXPECT_NE(ReadFile(lData / "videos_local.xml").find("<videolist"), std::string::npos);
}

// Loads both scenes without starting them, so a broken one is reported with its loading errors.
TEST(Boot, TheAppsScenesPassTheCheck) {
  test::Harness lHarness;
  platform::SceneLoader lLoader(lHarness.Engine().ContentFolder());
  for (const char* lName : {"splash", "main"}) {
    const platform::LoadedScene lScene = lLoader.LoadFile(lHarness.Engine().SceneFile(lName));
    EXPECT_TRUE(lScene.Ok()) << lName << ":\n" << lScene.ErrorText();
  }
}

}  // namespace
