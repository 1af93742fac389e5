#include "platform/core/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/Log.h"

namespace platform {

bool Files::Exists(const std::filesystem::path& aPath) {
  std::error_code lError;
  return std::filesystem::is_regular_file(aPath, lError);
}

bool Files::DirectoryExists(const std::filesystem::path& aPath) {
  std::error_code lError;
  return std::filesystem::is_directory(aPath, lError);
}

bool Files::Delete(const std::filesystem::path& aPath) {
  std::error_code lError;
  if (std::filesystem::is_directory(aPath, lError)) {
    Log::Error("Files.Delete(): " + aPath.string() + " is a folder");
    return false;
  }
  std::filesystem::remove(aPath, lError);
  if (lError) {
    Log::Error("Files.Delete(): cannot delete " + aPath.string() + ": " + lError.message());
    return false;
  }
  return true;
}

bool Files::CreateDirectory(const std::filesystem::path& aPath) {
  std::error_code lError;
  std::filesystem::create_directories(aPath, lError);
  std::error_code lStatusError;
  if (std::filesystem::is_directory(aPath, lStatusError)) return true;
  Log::Error("Files.CreateDirectory(): cannot create " + aPath.string() + (lError ? ": " + lError.message() : ""));
  return false;
}

std::filesystem::path Files::Combine(const std::filesystem::path& aFolder, std::string_view aName) {
  return aFolder / std::filesystem::path(std::string(aName));
}

std::string Files::LastSegment(std::string_view aPathOrUrl) {
  std::string_view lText = aPathOrUrl;
  if (lText.find("://") != std::string_view::npos) lText = lText.substr(0, lText.find_first_of("?#"));
  const std::size_t lSlash = lText.find_last_of("/\\");
  const std::string_view lLast = lSlash == std::string_view::npos ? lText : lText.substr(lSlash + 1);
  if (lLast == "." || lLast == "..") return "";
  return std::string(lLast);
}

namespace {
std::string ErrnoText(int aError) { return std::generic_category().message(aError); }

bool WriteAll(int aFile, std::string_view aBytes, std::string& aError) {
  while (!aBytes.empty()) {
    const ssize_t lWritten = ::write(aFile, aBytes.data(), aBytes.size());
    if (lWritten < 0) {
      if (errno == EINTR) continue;
      aError = ErrnoText(errno);
      return false;
    }
    aBytes.remove_prefix(static_cast<std::size_t>(lWritten));
  }
  return true;
}

void SyncFolder(const std::filesystem::path& aFolder) {
  const int lFolder = ::open(aFolder.empty() ? "." : aFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lFolder < 0) return;
  ::fsync(lFolder);
  ::close(lFolder);
}
}  // namespace

bool Files::WriteAllText(const std::filesystem::path& aPath, std::string_view aText, std::string& aError) {
  std::filesystem::path lTemporary = aPath;
  lTemporary += ".tmp";
  const int lFile = ::open(lTemporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (lFile < 0) {
    aError = "cannot create " + lTemporary.string() + ": " + ErrnoText(errno);
    return false;
  }
  std::string lProblem;
  bool lOk = WriteAll(lFile, aText, lProblem);
  if (lOk && ::fsync(lFile) != 0) {
    lProblem = ErrnoText(errno);
    lOk = false;
  }
  if (::close(lFile) != 0 && lOk) {
    lProblem = ErrnoText(errno);
    lOk = false;
  }
  if (!lOk) {
    ::unlink(lTemporary.c_str());
    aError = "cannot write " + lTemporary.string() + ": " + lProblem;
    return false;
  }
  std::error_code lError;
  std::filesystem::rename(lTemporary, aPath, lError);
  if (lError) {
    ::unlink(lTemporary.c_str());
    aError = "cannot rename " + lTemporary.string() + " to " + aPath.string() + ": " + lError.message();
    return false;
  }
  SyncFolder(aPath.parent_path());
  return true;
}

bool Files::WriteAllText(const std::filesystem::path& aPath, std::string_view aText) {
  std::string lError;
  if (WriteAllText(aPath, aText, lError)) return true;
  Log::Error("Files.WriteAllText(): cannot write " + aPath.string() + ": " + lError);
  return false;
}

bool Files::ReadAllText(const std::filesystem::path& aPath, std::string& aOut) {
  // A folder opens as a stream that reads as empty: only regular files hold text.
  if (!Exists(aPath)) return false;
  std::ifstream lIn(aPath, std::ios::binary);
  if (!lIn) return false;
  std::ostringstream lText;
  lText << lIn.rdbuf();
  if (lIn.bad()) return false;
  aOut = lText.str();
  return true;
}

}  // namespace platform
