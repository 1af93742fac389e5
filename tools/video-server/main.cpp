// video-server: the local video server for demonstrations and tests (see VideoServerFlags::Usage).
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "video-server/VideoServer.h"
#include "video-server/VideoServerFlags.h"

// Exits with 2 for a bad command line, 1 when the server cannot start, and 0 after help or a stop
// by signal. Help is handled before the server is created, so it needs no folder or port.
int main(int aCount, char** aValues) {
  const std::vector<std::string> lArguments(aValues + 1, aValues + aCount);
  tools::VideoServerFlags lFlags;
  std::string lError;
  if (!tools::VideoServerFlags::Parse(lArguments, lFlags, lError)) {
    std::fprintf(stderr, "video-server: %s\n(video-server --help lists the flags)\n", lError.c_str());
    return 2;
  }
  if (lFlags.mHelp) {
    std::fputs(tools::VideoServerFlags::Usage(), stdout);
    return 0;
  }

  // Blocked before the server threads exist, so they inherit the mask and only sigwait below takes them.
  sigset_t lSignals;
  sigemptyset(&lSignals);
  sigaddset(&lSignals, SIGINT);
  sigaddset(&lSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &lSignals, nullptr);

  if (!lFlags.mQuiet) {
    // Set before Start, which receives the options; with --quiet no callback is set.
    lFlags.mOptions.mOnRequest = [](const tools::RequestRecord& aRecord) {
      std::fprintf(stderr, "%s %s %s %d\n", tools::RoleName(aRecord.mRole), aRecord.mMethod.c_str(),
                   aRecord.mTarget.c_str(), aRecord.mStatus);
    };
  }
  tools::VideoServer lServer;
  if (!lServer.Start(lFlags.mOptions, lError)) {
    std::fprintf(stderr, "video-server: %s\n", lError.c_str());
    return 1;
  }
  std::printf("primary %s\nbackup %s\n", lServer.BaseUrl(tools::ServerRole::Primary).c_str(),
              lServer.BaseUrl(tools::ServerRole::Backup).c_str());
  // Stdout is normally fully buffered when it is a pipe, so without the flush a program reading
  // the addresses could wait while sigwait blocks below.
  std::fflush(stdout);

  int lSignal = 0;
  // Holds the main thread here until SIGINT or SIGTERM arrives, so Stop runs as ordinary code and
  // not inside a signal handler.
  sigwait(&lSignals, &lSignal);
  lServer.Stop();
  return 0;
}
