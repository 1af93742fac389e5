// A display that no X server answers (a stale DISPLAY): the app says so and runs headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Harness.h"
#include "support/Process.h"

namespace {

// The first display from :99 on that no X server holds (no socket, no lock).
std::string FreeDisplay() {
  for (int lNumber = 99;; ++lNumber) {
    const std::string lName = std::to_string(lNumber);
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + lName) && !std::filesystem::exists("/tmp/.X" + lName + "-lock")) return ":" + lName;
  }
}

TEST(NoDisplay, AStaleDisplayIsSaidAndTheAppRunsHeadless) {
  test::TempDir lDir;
  const std::string lDisplay = FreeDisplay();
  // Without the leak check of sanitizer builds: the drivers SDL tries on the way leak on their own.
  const test::CommandResult lRun = test::RunCommand("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + lDisplay +
                                                    " ASAN_OPTIONS=detect_leaks=0 " + std::string(MT_BINARY_DIR) +
                                                    "/src/app/moneytales --data-dir " + (lDir / "data").string() +
                                                    " --frames 3 --screenshot " + (lDir / "shot.png").string());
  EXPECT_EQ(lRun.mExit, 0) << lRun.mOutput;
  EXPECT_NE(lRun.mOutput.find("no display could be opened (DISPLAY=" + lDisplay + " does not answer)"), std::string::npos) << lRun.mOutput;
  EXPECT_NE(lRun.mOutput.find("no window could be opened; running headless"), std::string::npos) << lRun.mOutput;
  EXPECT_NE(lRun.mOutput.find("ran 3 frames headless"), std::string::npos) << lRun.mOutput;
  EXPECT_EQ(lRun.mOutput.find("in a window"), std::string::npos) << lRun.mOutput;
  EXPECT_TRUE(std::filesystem::exists(lDir / "shot.png")) << "the headless screenshot";
}

}  // namespace
