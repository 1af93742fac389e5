/*
 * Starts Xvfb as a child, reads the display number it picks from a pipe, and points DISPLAY at it.
 * On failure mError is set and DISPLAY stays as it was.
 */
#include "support/XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace test {

XServer::XServer(int aWidth, int aHeight) {
  // The flag tells an unset DISPLAY from an empty one, so that the destructor can restore either.
  if (const char* lDisplay = std::getenv("DISPLAY")) {
    mHadDisplay = true;
    mPreviousDisplay = lDisplay;
  }
  int lPipe[2];
  if (pipe(lPipe) != 0) {
    mError = "no pipe";
    return;
  }
  const std::string lScreen = std::to_string(aWidth) + "x" + std::to_string(aHeight) + "x24";
  const std::string lFd = std::to_string(lPipe[1]);
  mPid = fork();
  if (mPid == 0) {
    close(lPipe[0]);
    const int lNull = open("/dev/null", O_WRONLY);
    if (lNull >= 0) {
      dup2(lNull, STDOUT_FILENO);
      dup2(lNull, STDERR_FILENO);
    }
    // -displayfd: the server takes the first free display and writes its number to the pipe.
    execlp("Xvfb", "Xvfb", "-displayfd", lFd.c_str(), "-screen", "0", lScreen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    // _exit skips the exit handlers and buffered output copied from the parent.
    _exit(127);
  }
  // With this copy open, a child that died would never show as end of file below.
  close(lPipe[1]);
  if (mPid < 0) {
    close(lPipe[0]);
    mError = "cannot start Xvfb";
    return;
  }
  std::string lNumber;
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < lEnd) {
    pollfd lPoll{lPipe[0], POLLIN, 0};
    if (poll(&lPoll, 1, 100) <= 0) continue;
    char lChar = 0;
    if (read(lPipe[0], &lChar, 1) != 1) break;
    if (lChar == '\n') break;
    lNumber.push_back(lChar);
  }
  close(lPipe[0]);
  if (lNumber.empty()) {
    // The child may still be running; mPid stays set, so the destructor ends and reaps it.
    mError = "Xvfb named no display";
    return;
  }
  mDisplay = ":" + lNumber;
  setenv("DISPLAY", mDisplay.c_str(), 1);
}

XServer::~XServer() {
  if (mPid > 0) {
    kill(mPid, SIGTERM);
    int lStatus = 0;
    waitpid(mPid, &lStatus, 0);
  }
  if (mHadDisplay) {
    setenv("DISPLAY", mPreviousDisplay.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

}  // namespace test
