/*
 * Wraps file operations so that most failures come back as false, with a log entry where something
 * was to be changed. WriteAllText replaces a file in one step by way of a temporary file in the
 * same folder, so a reader finds either the old text or the whole new one. LastSegment takes a
 * file name out of a path or a web address, for use with Combine.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/Log.h"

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
  // Folders are refused here because remove would delete an empty one.
  if (std::filesystem::is_directory(aPath, lError)) {
    Log::Error("Files.Delete(): " + aPath.string() + " is a folder");
    return false;
  }
  std::filesystem::remove(aPath, lError);
  // A file that was not there is no error, so deleting it counts as success.
  if (lError) {
    Log::Error("Files.Delete(): cannot delete " + aPath.string() + ": " + lError.message());
    return false;
  }
  return true;
}

bool Files::CreateDirectory(const std::filesystem::path& aPath) {
  std::error_code lError;
  std::filesystem::create_directories(aPath, lError);
  // Judged by whether the folder is there, since create_directories also returns false for one
  // that already existed.
  if (std::filesystem::is_directory(aPath)) return true;
  Log::Error("Files.CreateDirectory(): cannot create " + aPath.string() + (lError ? ": " + lError.message() : ""));
  return false;
}

std::filesystem::path Files::Combine(const std::filesystem::path& aFolder, std::string_view aName) {
  // An absolute aName replaces aFolder: "/a" with "/b" gives "/b".
  return aFolder / std::filesystem::path(std::string(aName));
}

std::string Files::LastSegment(std::string_view aPathOrUrl) {
  std::string_view lText = aPathOrUrl;
  if (lText.find("://") != std::string_view::npos) lText = lText.substr(0, lText.find_first_of("?#"));
  const std::size_t lSlash = lText.find_last_of("/\\");
  const std::string_view lLast = lSlash == std::string_view::npos ? lText : lText.substr(lSlash + 1);
  // Joined to a folder, these would name the folder itself or its parent, not a file in it. A text
  // ending in a slash gives "" too.
  if (lLast == "." || lLast == "..") return "";
  return std::string(lLast);
}

bool Files::WriteAllText(const std::filesystem::path& aPath, std::string_view aText) {
  const std::filesystem::path lFolder = aPath.has_parent_path() ? aPath.parent_path() : std::filesystem::path(".");
  if (!DirectoryExists(lFolder)) {
    Log::Error("Files.WriteAllText(): cannot write " + aPath.string() + ": there is no folder " + lFolder.string());
    return false;
  }
  std::random_device lRandom;
  // Must be in the target's folder, because rename cannot cross file systems. The process id and a
  // random number keep writers of the same file apart.
  const std::filesystem::path lTemporary =
      lFolder / ("." + aPath.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(lRandom()));
  // O_EXCL makes the open fail if the name is already taken, rather than write into another
  // writer's file.
  const int lFile = ::open(lTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (lFile < 0) {
    Log::Error("Files.WriteAllText(): cannot write " + aPath.string() + ": " + std::strerror(errno));
    return false;
  }
  const char* lData = aText.data();
  std::size_t lLeft = aText.size();
  bool lOk = true;
  while (lLeft > 0) {
    // One call may take only part of the data, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated.
    const ssize_t lWritten = ::write(lFile, lData, lLeft);
    if (lWritten < 0 && errno == EINTR) continue;
    if (lWritten <= 0) {
      lOk = false;
      break;
    }
    lData += lWritten;
    lLeft -= static_cast<std::size_t>(lWritten);
  }
  // Read at once, before the calls below can change errno.
  std::string lReason = lOk ? "" : std::strerror(errno);
  // The data must reach the disk before the rename; otherwise a crash could leave the target's
  // name on an incomplete file.
  if (lOk && ::fsync(lFile) != 0) {
    lOk = false;
    lReason = std::strerror(errno);
  }
  // Closed even after a failure, to give the descriptor back; an earlier reason is kept over one
  // from close.
  if (::close(lFile) != 0 && lOk) {
    lOk = false;
    lReason = std::strerror(errno);
  }
  if (lOk && std::rename(lTemporary.c_str(), aPath.c_str()) != 0) {
    lOk = false;
    lReason = std::strerror(errno);
  }
  if (!lOk) {
    std::error_code lIgnored;
    std::filesystem::remove(lTemporary, lIgnored);
    Log::Error("Files.WriteAllText(): cannot write " + aPath.string() + ": " + lReason);
  }
  return lOk;
}

bool Files::ReadAllText(const std::filesystem::path& aPath, std::string& aOut) {
  std::ifstream lIn(aPath, std::ios::binary);
  if (!lIn) return false;
  std::ostringstream lText;
  lText << lIn.rdbuf();
  // aOut is not touched on failure. An empty file sets a fail bit on lText only, so it reads as ""
  // and succeeds.
  if (lIn.bad()) return false;
  aOut = lText.str();
  return true;
}

}  // namespace platform
