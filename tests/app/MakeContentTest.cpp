// The content script that the build runs: builds of two presets run it at once, and the build knows
// its files from its list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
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

// The script making only the sounds, into aDir/sounds, with its temporary files under aDir/build.
std::string SoundsInto(const test::TempDir& aDir) {
  return "MT_CONTENT_PARTS=sounds MT_CONTENT_TEMP=" + (aDir / "build").string() + " MT_CONTENT_SOUNDS=" +
         (aDir / "sounds").string() + " " + std::string(MT_SOURCE_DIR) + "/scripts/make-content";
}

TEST(MakeContent, RunsAtOnceAllSucceedWithWholeFilesAndLeaveNoTemporaryFile) {
  test::TempDir lDir;
  const std::string lScript = SoundsInto(lDir);
  // Four at once, each told apart by its exit status.
  const test::CommandResult lRun = test::RunCommand(
      "status=0; for i in 1 2 3 4; do " + lScript + " & pids=\"$pids $!\"; done; "
      "for p in $pids; do wait $p || status=1; done; exit $status");
  ASSERT_EQ(lRun.mExit, 0) << lRun.mOutput;
  EXPECT_EQ(Names(lDir / "sounds"), (std::vector<std::string>{"card_in.wav", "card_out.wav", "click.wav", "coin.wav", "found.wav", "key.wav",
                                                             "lose.wav", "miss.wav", "money_out.wav", "music.ogg", "notice.wav", "receipt_out.wav",
                                                             "right.wav", "spend.wav", "star.wav", "start_episode.wav", "ticking.wav", "win.wav",
                                                             "wrong.wav"}));
  for (const std::string& lName : Names(lDir / "sounds")) {
    const test::CommandResult lCheck = test::RunCommand("soxi -D " + (lDir / "sounds" / lName).string());
    EXPECT_EQ(lCheck.mExit, 0) << lName << ": " << lCheck.mOutput;
  }
  EXPECT_TRUE(Names(lDir / "build").empty()) << "temporary files are left in the build tree";
}

// The build regenerates the files the list names, and only when one is missing: a file the script
// makes but does not list would stay missing.
TEST(MakeContent, TheListNamesEveryFileARunMakesAndMakesNone) {
  test::TempDir lDir;
  const std::string lScript = SoundsInto(lDir);
  const test::CommandResult lList = test::RunCommand(lScript + " --list");
  ASSERT_EQ(lList.mExit, 0) << lList.mOutput;
  EXPECT_FALSE(std::filesystem::exists(lDir / "sounds"));
  std::vector<std::string> lListed;
  std::istringstream lLines(lList.mOutput);
  for (std::string lLine; std::getline(lLines, lLine);) {
    EXPECT_EQ(std::filesystem::path(lLine).parent_path(), std::filesystem::weakly_canonical(lDir / "sounds")) << lLine;
    lListed.push_back(std::filesystem::path(lLine).filename());
  }
  std::sort(lListed.begin(), lListed.end());
  const test::CommandResult lRun = test::RunCommand(lScript);
  ASSERT_EQ(lRun.mExit, 0) << lRun.mOutput;
  EXPECT_EQ(lListed, Names(lDir / "sounds"));
}

}  // namespace
