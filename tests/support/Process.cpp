#include "support/Process.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#ifndef MT_BINARY_DIR
#define MT_BINARY_DIR "build"
#endif

namespace test {

CommandResult RunCommand(const std::string& aCommand) {
  CommandResult lResult;
  FILE* lPipe = popen((aCommand + " 2>&1").c_str(), "r");
  if (lPipe == nullptr) return lResult;
  std::array<char, 4096> lBuffer;
  std::size_t lRead;
  while ((lRead = std::fread(lBuffer.data(), 1, lBuffer.size(), lPipe)) > 0) lResult.mOutput.append(lBuffer.data(), lRead);
  const int lStatus = pclose(lPipe);
  lResult.mExit = WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
  return lResult;
}

CommandResult RunApp(const std::string& aArguments) {
  return RunCommand(std::string(MT_BINARY_DIR) + "/src/app/moneytales " + aArguments);
}

std::string ReadFile(const std::filesystem::path& aPath) {
  std::ifstream lIn(aPath, std::ios::binary);
  std::ostringstream lText;
  if (lIn) lText << lIn.rdbuf();
  return lText.str();
}

FileSizeLimit::FileSizeLimit(rlim_t aBytes) {
  getrlimit(RLIMIT_FSIZE, &mSaved);
  mHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lLimit = mSaved;
  lLimit.rlim_cur = aBytes;
  setrlimit(RLIMIT_FSIZE, &lLimit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &mSaved);
  std::signal(SIGXFSZ, mHandler);
}

}  // namespace test
