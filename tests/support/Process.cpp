/*
 * Runs shell commands and the app for tests, reads files, and holds guards that make writes fail
 * for as long as they live. Each guard saves the old state in its constructor and puts it back in
 * its destructor. FileSizeLimit changes the whole process, while the capability change in
 * SetFileOverride(), shared by the other two guards, touches only the calling thread, so those
 * must be destroyed on the thread that made them.
 */
#include "support/Process.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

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
  // The output has been read to its end by now, so the command cannot block on a full pipe while
  // pclose() waits for it.
  const int lStatus = pclose(lPipe);
  // This is the shell's status: a command it cannot find gives 127.
  lResult.mExit = WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
  return lResult;
}

CommandResult RunApp(const std::string& aArguments) {
  // The arguments go through the shell, so callers quote what it must not split or expand.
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
  // Ignored before the limit drops, or a write in between could end the process; the destructor
  // goes the other way round.
  mHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lLimit = mSaved;
  // Only the soft limit changes. Lowering the hard one could not be undone without privilege.
  lLimit.rlim_cur = aBytes;
  setrlimit(RLIMIT_FSIZE, &lLimit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &mSaved);
  std::signal(SIGXFSZ, mHandler);
}

namespace {

// The thread's own capability sets; capabilities are per thread on Linux, and the other threads of
// the test (servers, curl's resolver) keep theirs.
bool SetFileOverride(bool aOn) {
  __user_cap_header_struct lHeader{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 of the interface splits the 64 capability bits over two 32-bit halves; pid 0 in the
  // header means the calling thread.
  __user_cap_data_struct lData[2] = {};
  if (::syscall(SYS_capget, &lHeader, lData) != 0) return false;
  for (const int lCapability : {CAP_DAC_OVERRIDE, CAP_FOWNER}) {
    const auto lBit = 1u << (lCapability % 32);
    if (aOn) {
      // The kernel refuses an effective bit that is not permitted, so the mask asks only for what
      // the thread may have.
      lData[lCapability / 32].effective |= lData[lCapability / 32].permitted & lBit;
    } else {
      // The permitted set keeps the bit, which is what lets the destructors take it back.
      lData[lCapability / 32].effective &= ~lBit;
    }
  }
  return ::syscall(SYS_capset, &lHeader, lData) == 0;
}

}  // namespace

FileModesHold::FileModesHold() {
  if (::geteuid() == 0) mDropped = SetFileOverride(false);
}

FileModesHold::~FileModesHold() {
  if (mDropped) SetFileOverride(true);
}

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path aFolder) {
  std::error_code lError;
  // The list is complete before any mode changes, and includes aFolder itself.
  std::vector<std::filesystem::path> lFolders = {aFolder};
  for (const auto& lEntry : std::filesystem::recursive_directory_iterator(aFolder, lError)) {
    if (lEntry.is_directory(lError)) lFolders.push_back(lEntry.path());
  }
  for (const std::filesystem::path& lFolder : lFolders) {
    const std::filesystem::perms lMode = std::filesystem::status(lFolder, lError).permissions();
    mModes.emplace_back(lFolder, lMode);
    std::filesystem::permissions(lFolder, std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove, lError);
  }
  // Only after the modes are changed: CAP_FOWNER, given up here too, lets root change folders that
  // it does not own. The destructor takes it back first for the same reason.
  if (::geteuid() == 0) mDroppedOverride = SetFileOverride(false);
  const std::filesystem::path lProbe = aFolder / ".read-only-probe";
  // A real attempt to write decides Works(), since errors above are ignored.
  FILE* lFile = std::fopen(lProbe.c_str(), "w");
  mWorks = lFile == nullptr;
  if (lFile != nullptr) {
    std::fclose(lFile);
    std::filesystem::remove(lProbe, lError);
  }
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (mDroppedOverride) SetFileOverride(true);
  std::error_code lError;
  for (auto lIt = mModes.rbegin(); lIt != mModes.rend(); ++lIt) std::filesystem::permissions(lIt->first, lIt->second, lError);
}

}  // namespace test
