#pragma once

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

// While it lasts, file modes hold for this thread even when it runs as root: it gives up the
// capability that overrides them (and takes it back at the end).
class FileModesHold {
public:
  FileModesHold();
  ~FileModesHold();
  FileModesHold(const FileModesHold&) = delete;
  FileModesHold& operator=(const FileModesHold&) = delete;

private:
  bool mDropped = false;
};

// While it lasts, aFolder and the folders in it are read-only for this thread, as a data folder on a
// read-only volume or without write permission is: their modes lose every write bit, and a thread
// running as root gives up the capability that overrides file modes (it takes it back at the end).
// Works() says whether a write into aFolder is refused indeed; where it is not (a file system that
// ignores modes), a test says so rather than pass for the wrong reason.
class ReadOnlyFolder {
public:
  explicit ReadOnlyFolder(std::filesystem::path aFolder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool Works() const { return mWorks; }

private:
  std::vector<std::pair<std::filesystem::path, std::filesystem::perms>> mModes;
  bool mDroppedOverride = false;
  bool mWorks = false;
};

}  // namespace test
