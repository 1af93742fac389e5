// The content script that the build runs: builds of two presets run it at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Harness.h"
#include "support/Process.h"

namespace {

std::vector<std::string> Names(const std::filesystem::path& aFolder) {
  std::vector<std::string> lNames;
  for (const auto& lEntry : std::filesystem::directory_iterator(aFolder)) lNames.push_back(lEntry.path().filename());
  std::sort(lNames.begin(), lNames.end());
  return lNames;
}

TEST(MakeContent, RunsAtOnceAllSucceedWithWholeFilesAndLeaveNoTemporaryFile) {
  test::TempDir lDir;
  const std::string lScript = "MT_CONTENT_PARTS=sounds MT_CONTENT_TEMP=" + (lDir / "build").string() +
                              " MT_CONTENT_SOUNDS=" + (lDir / "sounds").string() + " " + std::string(MT_SOURCE_DIR) +
                              "/scripts/make-content";
  // Four at once, each told apart by its exit status.
  const test::CommandResult lRun = test::RunCommand(
      "status=0; for i in 1 2 3 4; do " + lScript + " & pids=\"$pids $!\"; done; "
      "for p in $pids; do wait $p || status=1; done; exit $status");
  ASSERT_EQ(lRun.mExit, 0) << lRun.mOutput;
  EXPECT_EQ(Names(lDir / "sounds"), (std::vector<std::string>{"card_in.wav", "card_out.wav", "click.wav", "coin.wav", "found.wav", "key.wav",
                                                             "lose.wav", "money_out.wav", "music.ogg", "notice.wav", "receipt_out.wav",
                                                             "right.wav", "spend.wav", "start_episode.wav", "ticking.wav", "win.wav",
                                                             "wrong.wav"}));
  for (const std::string& lName : Names(lDir / "sounds")) {
    const test::CommandResult lCheck = test::RunCommand("soxi -D " + (lDir / "sounds" / lName).string());
    EXPECT_EQ(lCheck.mExit, 0) << lName << ": " << lCheck.mOutput;
  }
  EXPECT_TRUE(Names(lDir / "build").empty()) << "temporary files are left in the build tree";
}

}  // namespace
