#pragma once

#include <sys/types.h>

#include <string>

namespace test {

// A virtual X server (Xvfb) of the test's own on a free display, made the display of the process
// (DISPLAY) while it runs; the previous DISPLAY comes back when it stops.
class XServer {
public:
  XServer(int aWidth = 1280, int aHeight = 800);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool IsRunning() const { return mPid > 0 && !mDisplay.empty(); }
  // ":N"
  const std::string& Display() const { return mDisplay; }
  // Why it is not running.
  const std::string& Error() const { return mError; }

private:
  pid_t mPid = -1;
  std::string mDisplay;
  std::string mError;
  std::string mPreviousDisplay;
  bool mHadDisplay = false;
};

}  // namespace test
