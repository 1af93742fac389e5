// The executable with the desktop backend: in a window on the test's own X server, and headless with
// the offscreen renderer, each writing a screenshot of the same frame of the same scene.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DesktopSupport.h"
#include "TestScene.h"
#include "platform/desktop/Picture.h"
#include "support/Harness.h"
#include "support/XServer.h"

namespace desktoptest {
namespace {

// The app, without the leak check of sanitizer builds: in a window it loads graphics drivers whose
// own leaks the check reports (the tests in this process check for ours).
std::string App() { return "env ASAN_OPTIONS=detect_leaks=0 " + std::string(MT_BINARY_DIR) + "/src/app/moneytales"; }

platform::Picture Load(const std::filesystem::path& aFile) {
  platform::Picture lPicture;
  std::string lError;
  EXPECT_TRUE(platform::LoadPng(aFile, lPicture, lError)) << lError;
  return lPicture;
}

TEST(AppWindow, TheWindowedScreenshotMatchesTheOffscreenOneOfTheSameFrame) {
  test::TempDir lDir;
  const auto lScene = lDir.Write("scene.json", Scene(false));
  const std::string lCommon = App() + " --scene " + lScene.string() + " --data-dir " + (lDir / "data").string() +
                              " --size " + std::to_string(kSceneWidth) + "x" + std::to_string(kSceneHeight) + " --frames 10";
  std::string lOutput;
  ASSERT_EQ(RunCommand(lCommon + " --headless --screenshot " + (lDir / "offscreen.png").string(), &lOutput), 0) << lOutput;
  EXPECT_NE(lOutput.find("screenshot of frame 10 written to " + (lDir / "offscreen.png").string()), std::string::npos) << lOutput;

  test::XServer lServer;
  ASSERT_TRUE(lServer.IsRunning()) << lServer.Error();
  lOutput.clear();
  ASSERT_EQ(RunCommand(lCommon + " --screenshot " + (lDir / "window.png").string(), &lOutput), 0) << lOutput;
  EXPECT_NE(lOutput.find("ran 10 frames in a window"), std::string::npos) << lOutput;

  const platform::Picture lOffscreen = Load(lDir / "offscreen.png");
  const platform::Picture lWindow = Load(lDir / "window.png");
  ASSERT_EQ(lWindow.mWidth, kSceneWidth);
  ASSERT_EQ(lWindow.mHeight, kSceneHeight);
  ASSERT_EQ(lOffscreen.mWidth, lWindow.mWidth);
  ASSERT_EQ(lOffscreen.mHeight, lWindow.mHeight);
  // The marker where the layout puts it: 20 from the left and the top, 100 × 50.
  const auto lMarker = lWindow.At(25, 25);
  EXPECT_EQ(lMarker[0], 255);
  EXPECT_EQ(lMarker[1], 0);
  // The same picture. Renderers may round the blending of the letters' edges differently by a few
  // levels, and may put the edge of a turned quad one pixel apart; nothing else may differ.
  auto lNear = [](const std::array<std::uint8_t, 4>& aA, const std::array<std::uint8_t, 4>& aB) {
    for (int lChannel = 0; lChannel < 3; ++lChannel) {
      if (std::abs(aA[lChannel] - aB[lChannel]) > 8) return false;
    }
    return true;
  };
  int lShifted = 0;
  int lDifferent = 0;
  for (int lY = 0; lY < lWindow.mHeight; ++lY) {
    for (int lX = 0; lX < lWindow.mWidth; ++lX) {
      const auto lSeen = lWindow.At(lX, lY);
      if (lNear(lSeen, lOffscreen.At(lX, lY))) continue;
      bool lNextToIt = false;
      for (int lDy = -1; lDy <= 1 && !lNextToIt; ++lDy) {
        for (int lDx = -1; lDx <= 1 && !lNextToIt; ++lDx) lNextToIt = lNear(lSeen, lOffscreen.At(lX + lDx, lY + lDy));
      }
      ++(lNextToIt ? lShifted : lDifferent);
    }
  }
  EXPECT_EQ(lDifferent, 0);
  EXPECT_LT(lShifted, kSceneWidth * kSceneHeight / 200);
}

TEST(AppWindow, WithoutADisplayTheAppRunsHeadlessAndSaysSo) {
  test::TempDir lDir;
  const auto lScene = lDir.Write("scene.json", Scene(false));
  std::string lOutput;
  const int lStatus = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + App() + " --scene " + lScene.string() + " --data-dir " +
                              (lDir / "data").string() + " --frames 3 --screenshot " + (lDir / "shot.png").string(),
                          &lOutput);
  EXPECT_EQ(lStatus, 0) << lOutput;
  EXPECT_NE(lOutput.find("no display; running headless"), std::string::npos) << lOutput;
  EXPECT_NE(lOutput.find("ran 3 frames headless"), std::string::npos) << lOutput;
  EXPECT_EQ(Load(lDir / "shot.png").mWidth, 1280);
}

TEST(AppWindow, AScreenshotThatCannotBeWrittenFailsTheRun) {
  test::TempDir lDir;
  const auto lScene = lDir.Write("scene.json", Scene(false));
  // Its folder would be inside a plain file.
  const auto lShot = lDir.Write("plain.txt", "no folder") / "shot.png";
  test::XServer lServer;
  ASSERT_TRUE(lServer.IsRunning()) << lServer.Error();
  for (const char* lMode : {"--headless", ""}) {
    SCOPED_TRACE(*lMode != '\0' ? lMode : "window");
    std::string lOutput;
    EXPECT_EQ(RunCommand(App() + " " + lMode + " --scene " + lScene.string() + " --data-dir " + (lDir / "data").string() +
                             " --size 320x180 --frames 2 --screenshot " + lShot.string(),
                         &lOutput),
              1)
        << lOutput;
    EXPECT_NE(lOutput.find("cannot write " + lShot.string()), std::string::npos) << lOutput;
  }
}

TEST(AppWindow, BadSizesAreRefusedNamingThem) {
  for (const char* lSize : {"0x720", "1280", "1280x", "axb", "99999x10"}) {
    std::string lOutput;
    EXPECT_EQ(RunCommand(App() + " --headless --size " + lSize, &lOutput), 2) << lSize;
    EXPECT_NE(lOutput.find("--size expects WIDTHxHEIGHT in pixels, each 1 to 16384, not \"" + std::string(lSize) + "\""),
              std::string::npos)
        << lOutput;
  }
}

}  // namespace
}  // namespace desktoptest
