/*
 * Reads a data file with four possible outcomes, and writes one with a logged error on failure.
 * The parser sees the text only after the read itself succeeded. A read failure with a system
 * error number leaves the file in place, while one without, or a text the parser refuses, sends it
 * to be moved aside. Write knows nothing of an earlier Read, so a caller that got LeftAlone must
 * itself keep from saving.
 */
#include "progress/DataFolderFile.h"

#include <cerrno>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace app {

DataFolderFile::Outcome DataFolderFile::Read(const std::filesystem::path& aPath, std::uintmax_t aMaxBytes,
                                             const std::function<std::string(const std::string&)>& aParse,
                                             std::string_view aOperation) {
  if (aPath.empty() || platform::Files::IsAbsent(aPath)) return Outcome::Absent;
  const std::string lOperation(aOperation);
  std::string lText;
  std::string lError;
  // A failed read that leaves this at 0 goes on to the move aside, as a text refused by aParse
  // does.
  int lSystemError = 0;
  if (platform::Files::ReadDataFile(aPath, lText, lError, aMaxBytes, &lSystemError)) {
    lError = aParse(lText);
    if (lError.empty()) return Outcome::Read;
  } else if (lSystemError == ENOENT) {
    // The file can vanish between the IsAbsent test and the read; that is plain absence too, and
    // no error is logged.
    return Outcome::Absent;
  } else if (lSystemError != 0) {
    platform::Log::Error(lOperation + ": cannot read " + aPath.string() + ": " + lError +
                         "; it stays as it is, the defaults hold and nothing is saved over it in this run");
    return Outcome::LeftAlone;
  }
  std::string lMoveError;
  const std::filesystem::path lAside = platform::Files::MoveAside(aPath, lMoveError);
  // An empty path means the move failed. The file is still at its place, so the caller gets the
  // same outcome as for a device error and must not overwrite it.
  if (lAside.empty()) {
    platform::Log::Error(lOperation + ": cannot read " + aPath.string() + ": " + lError + "; it cannot be moved aside either (" +
                         lMoveError + "), so it stays as it is and nothing is saved over it in this run");
    return Outcome::LeftAlone;
  }
  platform::Log::Error(lOperation + ": cannot read " + aPath.string() + ": " + lError + "; moved it to " + lAside.string() +
                       " and started from the defaults");
  return Outcome::PutAside;
}

bool DataFolderFile::Write(const std::filesystem::path& aPath, std::string_view aText, std::string_view aOperation) {
  std::string lError;
  if (platform::Files::WriteAllText(aPath, aText, lError)) return true;
  platform::Log::Error(std::string(aOperation) + ": " + lError);
  return false;
}

}  // namespace app
