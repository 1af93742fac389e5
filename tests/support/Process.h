#pragma once

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace test {

struct CommandResult {
  int mExit = -1;       // the exit status, -1 when the command did not exit normally
  std::string mOutput;  // standard output and standard error together
};

// Runs a shell command and waits for it.
CommandResult RunCommand(const std::string& aCommand);
// Runs the built moneytales executable with these arguments.
CommandResult RunApp(const std::string& aArguments);

// The whole file as bytes ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& aPath);

// While it lasts, no file of this process grows beyond aBytes: a write past it fails with EFBIG as
// on a full disk, which works where file permissions do not (tests may run as root). The signal
// that would end the process is ignored meanwhile.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t aBytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit mSaved{};
  void (*mHandler)(int) = SIG_DFL;
};

}  // namespace test
