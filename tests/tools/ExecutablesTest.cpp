// The two executables as a script runs them: what they print, how they stop, how they refuse bad flags.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "Http.h"
#include "support/Harness.h"
#include "support/Process.h"

// Passed to posix_spawn so that the server inherits the test's environment.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// The video server as a child process, with its standard output in a pipe.
class ServerProcess {
public:
  // A failed pipe or spawn is not reported here: mPid stays or becomes -1, and ReadLine then
  // returns "".
  explicit ServerProcess(std::vector<std::string> aArguments) {
    int lPipe[2];
    if (::pipe(lPipe) != 0) return;
    posix_spawn_file_actions_t lActions;
    posix_spawn_file_actions_init(&lActions);
    posix_spawn_file_actions_adddup2(&lActions, lPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&lActions, lPipe[0]);
    // The program's name goes in first because argv starts with it. The pointers are taken only
    // after this insertion, which moves the strings and would leave earlier pointers dangling.
    aArguments.insert(aArguments.begin(), MT_VIDEO_SERVER);
    std::vector<char*> lArgv;
    for (std::string& lArgument : aArguments) lArgv.push_back(lArgument.data());
    lArgv.push_back(nullptr);
    if (posix_spawn(&mPid, MT_VIDEO_SERVER, &lActions, nullptr, lArgv.data(), environ) != 0) mPid = -1;
    posix_spawn_file_actions_destroy(&lActions);
    ::close(lPipe[1]);
    // The parent has closed its write end by now, so the server's exit reaches ReadLine as end of
    // file.
    mOutput = lPipe[0];
  }

  // The kill matters when a failed ASSERT leaves the test before StopWith; after StopWith mPid is
  // -1 and only the pipe is left to close.
  ~ServerProcess() {
    if (mPid > 0) {
      ::kill(mPid, SIGKILL);
      ::waitpid(mPid, nullptr, 0);
    }
    if (mOutput >= 0) ::close(mOutput);
  }

  // The output up to and including the line that starts with aStart, or "" when it did not come in time.
  std::string ReadLine(const std::string& aStart, std::chrono::milliseconds aLimit) {
    const auto lDeadline = std::chrono::steady_clock::now() + aLimit;
    for (;;) {
      // A match counts only at the start of a line and once its newline has arrived, so half an
      // address is never returned. mText keeps everything read, so lines can be asked for in any
      // order.
      for (std::size_t lAt = 0; (lAt = mText.find(aStart, lAt)) != std::string::npos; ++lAt) {
        const std::size_t lEnd = mText.find('\n', lAt);
        if ((lAt == 0 || mText[lAt - 1] == '\n') && lEnd != std::string::npos) {
          return mText.substr(lAt + aStart.size(), lEnd - lAt - aStart.size());
        }
      }
      // The time left is worked out anew for each read, so aLimit bounds the whole call however
      // many pieces the output comes in.
      const auto lLeft = std::chrono::duration_cast<std::chrono::milliseconds>(lDeadline - std::chrono::steady_clock::now());
      pollfd lPoll{mOutput, POLLIN, 0};
      if (lLeft.count() <= 0 || ::poll(&lPoll, 1, static_cast<int>(lLeft.count())) <= 0) return "";
      char lBuffer[512];
      const ssize_t lRead = ::read(mOutput, lBuffer, sizeof(lBuffer));
      if (lRead <= 0) return "";
      mText.append(lBuffer, static_cast<std::size_t>(lRead));
    }
  }

  // Sends aSignal and waits up to aLimit for the exit; the exit status, or -1 (killed when it did not stop).
  int StopWith(int aSignal, std::chrono::milliseconds aLimit) {
    ::kill(mPid, aSignal);
    // waitpid has no timeout, so it blocks on a thread of its own while this one waits with a
    // limit. The pid is captured by value because mPid is reset below.
    std::future<int> lExit = std::async(std::launch::async, [lPid = mPid] {
      int lStatus = 0;
      ::waitpid(lPid, &lStatus, 0);
      return WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
    });
    // The kill makes the waiting thread return; without it get() would block for as long as the
    // server kept running. A server killed this way yields -1.
    if (lExit.wait_for(aLimit) != std::future_status::ready) ::kill(mPid, SIGKILL);
    // The waiting thread reaps the child, after which the system may reuse the number; the
    // destructor must not signal it.
    mPid = -1;
    return lExit.get();
  }

private:
  pid_t mPid = -1;
  int mOutput = -1;
  std::string mText;
};

TEST(VideoServerExecutable, PrintsBothAddressesServesAndStopsOnTerm) {
  test::TempDir lFolder;
  lFolder.Write("E01.mp4", "first");
  // Each signal gets a fresh server, and both must lead to a normal exit with status 0.
  for (const int lSignal : {SIGTERM, SIGINT}) {
    // The fault names the backup only, so the same file must arrive from the primary and answer
    // 404 from the backup.
    ServerProcess lServer({"--folder", lFolder.Path().string(), "--quiet", "--fault", "backup:404@E01.mp4"});
    const std::string lPrimary = lServer.ReadLine("primary ", 5s);
    const std::string lBackup = lServer.ReadLine("backup ", 5s);
    // These are fatal assertions because the requests below are built from both addresses.
    ASSERT_TRUE(lPrimary.starts_with("http://127.0.0.1:") && lPrimary.ends_with("/videos/")) << lPrimary;
    ASSERT_TRUE(lBackup.starts_with("http://127.0.0.1:") && lBackup.ends_with("/ralo/videos/")) << lBackup;
    const test::HttpResult lFile = test::Fetch({.mUrl = lPrimary + "E01.mp4"});
    EXPECT_EQ(lFile.mStatus, 200);
    EXPECT_EQ(lFile.mBody, "first");
    EXPECT_EQ(test::Fetch({.mUrl = lBackup + "E01.mp4"}).mStatus, 404);
    EXPECT_EQ(lServer.StopWith(lSignal, 5s), 0);
  }
}

TEST(VideoServerExecutable, ABadFlagIsNamedAndNothingStarts) {
  // "x" is no number, so the program must exit with 2 and quote the value in its message.
  const test::CommandResult lResult = test::RunCommand(std::string(MT_VIDEO_SERVER) + " --folder . --port x 2>&1");
  EXPECT_EQ(lResult.mExit, 2);
  EXPECT_NE(lResult.mOutput.find("video-server: --port expects a port number from 0 to 65535, not \"x\""),
            std::string::npos)
      << lResult.mOutput;
}

TEST(PublishExecutable, WritesTheListAndSaysWhat) {
  test::TempDir lFolder;
  lFolder.Write("E01.mp4", "first");
  const std::string lCommand =
      std::string(MT_PUBLISH) + " --folder " + lFolder.Path().string() + " --base-url http://127.0.0.1:9/videos/ 2>&1";
  const test::CommandResult lFirst = test::RunCommand(lCommand);
  EXPECT_EQ(lFirst.mExit, 0) << lFirst.mOutput;
  // The file holds five bytes, yet 1 MB is expected: a small size is rounded up, not shown as 0.
  EXPECT_EQ(lFirst.mOutput, "E01 version 1 (new), 1 MB, http://127.0.0.1:9/videos/E01.mp4\nwrote " +
                                (lFolder / "videos_online.xml").string() + " (1 video)\n");
  // The same command over an unchanged folder must succeed again and report that nothing needed
  // writing.
  const test::CommandResult lAgain = test::RunCommand(lCommand);
  EXPECT_EQ(lAgain.mExit, 0);
  EXPECT_NE(lAgain.mOutput.find("is up to date"), std::string::npos) << lAgain.mOutput;

  // The same address without its final slash must be refused with status 2.
  const test::CommandResult lBad = test::RunCommand(std::string(MT_PUBLISH) + " --folder " + lFolder.Path().string() +
                                                    " --base-url http://127.0.0.1:9/videos 2>&1");
  EXPECT_EQ(lBad.mExit, 2);
  EXPECT_NE(lBad.mOutput.find("publish: --base-url: \"http://127.0.0.1:9/videos\" does not end in \"/\""),
            std::string::npos)
      << lBad.mOutput;
}

}  // namespace
