/*
 * Reads, writes and examines files and folders, handing back the reason for a failure as text or
 * logging it. All reads run through one template that checks what kind of file it has, then reads
 * piece by piece into a room object, which is either a growing string or memory the caller
 * provides. Text is written to a temporary file beside the target and renamed over it, so the
 * target holds its old content or the new, not a mixture. The folder and name helpers tell real
 * folders from links and recognise temporaries left behind.
 */
#include "platform/core/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/core/FolderListing.h"
#include "platform/core/Log.h"

namespace platform {

// Follows links, so a link to a regular file counts. A status that cannot be read gives false
// rather than an exception.
bool Files::Exists(const std::filesystem::path& aPath) {
  std::error_code lError;
  return std::filesystem::is_regular_file(aPath, lError);
}

bool Files::DirectoryExists(const std::filesystem::path& aPath) {
  std::error_code lError;
  return std::filesystem::is_directory(aPath, lError);
}

// A path that does not exist counts as deleted, since remove reports no error for it.
bool Files::Delete(const std::filesystem::path& aPath) {
  std::error_code lError;
  // Checked first because remove would also delete an empty folder.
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
  // A separate error code keeps the reason from the creation for the log. Success is judged by
  // whether a folder is there now, so one that already existed is fine.
  std::error_code lStatusError;
  if (std::filesystem::is_directory(aPath, lStatusError)) return true;
  Log::Error("Files.CreateDirectory(): cannot create " + aPath.string() + (lError ? ": " + lError.message() : ""));
  return false;
}

// An absolute aName replaces aFolder altogether, as the path operator defines it.
std::filesystem::path Files::Combine(const std::filesystem::path& aFolder, std::string_view aName) {
  return aFolder / std::filesystem::path(std::string(aName));
}

std::string Files::LastSegment(std::string_view aPathOrUrl) {
  std::string_view lText = aPathOrUrl;
  if (lText.find("://") != std::string_view::npos) lText = lText.substr(0, lText.find_first_of("?#"));
  const std::size_t lSlash = lText.find_last_of("/\\");
  const std::string_view lLast = lSlash == std::string_view::npos ? lText : lText.substr(lSlash + 1);
  // These name a folder or its parent rather than an entry, so they count as having no last
  // segment.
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

// A rename is recorded in the folder, so the folder needs its own fsync for the new name to
// survive a power loss. This is best effort: failures are not reported. An empty path, the parent
// of a bare file name, means the current folder.
void SyncFolder(const std::filesystem::path& aFolder) {
  const int lFolder = ::open(aFolder.empty() ? "." : aFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lFolder < 0) return;
  ::fsync(lFolder);
  ::close(lFolder);
}

// Creates a temporary file beside aPath under a name no other writer uses: writers sharing one name
// truncate each other's file, and the second rename finds it gone. O_EXCL never takes over a name
// that exists (another writer's, or one left by a run that was killed).
int CreateTemporary(const std::filesystem::path& aPath, std::filesystem::path& aTemporary, std::string& aError) {
  // The process id separates running processes and this counter separates calls within one, across
  // threads too.
  static std::atomic<unsigned> sCount{0};
  for (int lTry = 0; lTry < 100; ++lTry) {
    aTemporary = aPath;
    aTemporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(sCount++);
    const int lFile = ::open(aTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (lFile >= 0) return lFile;
    // Only a name already taken is worth another try; a missing folder or a denied permission
    // would fail the same way each time.
    if (errno != EEXIST) break;
  }
  aError = "cannot create " + aTemporary.string() + ": " + ErrnoText(errno);
  return -1;
}

const char* KindOf(mode_t aMode) {
  if (S_ISDIR(aMode)) return "a folder";
  if (S_ISLNK(aMode)) return "a symbolic link";
  if (S_ISFIFO(aMode)) return "a FIFO";
  if (S_ISSOCK(aMode)) return "a socket";
  if (S_ISCHR(aMode)) return "a character device";
  if (S_ISBLK(aMode)) return "a block device";
  return "not a file";
}
}  // namespace

// True only when the system says nothing is there. A dangling link counts as present, and so does
// a path that cannot be examined.
bool Files::IsAbsent(const std::filesystem::path& aPath) {
  struct stat lStatus {};
  return ::lstat(aPath.c_str(), &lStatus) != 0 && errno == ENOENT;
}

namespace {
// Where a read file goes: a text grown as it comes, or the room a caller gives once.
struct TextRoom {
  std::string& mText;
  // Grown once rather than doubled along the way (a list of 100,000 entries is 14 MB).
  void Reserve(std::size_t aSize) { mText.reserve(aSize); }
  // Room past aUsed, in pieces as large as the room reserved (the whole file at once when it does
  // not grow meanwhile).
  char* Grow(std::size_t aUsed, std::size_t& aRoom) {
    // At least 16384 bytes are free past aUsed, so the read is never asked for zero bytes, whose
    // result would look like the end of the file.
    aRoom = std::max<std::size_t>(mText.capacity(), aUsed + 16384);
    mText.resize(aRoom);
    return mText.data();
  }
  void Finish(std::size_t aUsed) { mText.resize(aUsed); }
  bool Stopped() const { return false; }
};

// Asks the caller for memory once and never grows it. The caller keeps ownership.
struct GivenRoom {
  const std::function<char*(std::size_t)>& mGive;
  const std::atomic<bool>* mStop = nullptr;
  char* mBuffer = nullptr;
  std::size_t mSize = 0;
  void Reserve(std::size_t aSize) {
    mBuffer = mGive(aSize);
    // With no memory given the size is 0, so the first Grow returns null and the read fails.
    mSize = mBuffer == nullptr ? 0 : aSize;
  }
  char* Grow(std::size_t aUsed, std::size_t& aRoom) {
    // In pieces, so that a read nobody waits for any more ends soon (14 MB take 10 ms).
    constexpr std::size_t kPiece = 1024 * 1024;
    aRoom = std::min(mSize, aUsed + kPiece);
    // For a 10-byte file the room is 11: after 10 bytes one is left, and reading it finds the end.
    // If the file has gained a byte, the room fills up and this returns null.
    return aUsed < mSize ? mBuffer : nullptr;
  }
  // Relaxed order is enough, because the flag only asks for an end and no other data is passed
  // through it.
  bool Stopped() const { return mStop != nullptr && mStop->load(std::memory_order_relaxed); }
  void Finish(std::size_t) {}
};

// Returns true only when the end of the file was reached within aMaxBytes. aSystemError, if given,
// receives an errno value for system failures, a full room or a stop, and 0 for success, a wrong
// kind of file or one that is too large. aLength is set only once the file has been opened.
template <class Room>
bool ReadFileOfKind(const std::filesystem::path& aPath, Room& aRoom, std::size_t& aLength, std::string& aError, std::uintmax_t aMaxBytes,
                    int* aSystemError, bool aFollowLinks) {
  int lSystemError = 0;
  auto lFailed = [&](int aErrno) {
    lSystemError = aErrno;
    aError = ErrnoText(aErrno);
  };
  // The kind is checked before opening, since opening a device can already act on it, and again on
  // what was opened, without blocking: a FIFO in the place of a file would hold the start for ever.
  struct stat lStatus {};
  if ((aFollowLinks ? ::stat(aPath.c_str(), &lStatus) : ::lstat(aPath.c_str(), &lStatus)) != 0) {
    lFailed(errno);
    if (aSystemError != nullptr) *aSystemError = lSystemError;
    return false;
  }
  if (!S_ISREG(lStatus.st_mode)) {
    aError = std::string("it is ") + KindOf(lStatus.st_mode) + ", not a regular file";
    if (aSystemError != nullptr) *aSystemError = 0;
    return false;
  }
  // O_NOFOLLOW: a link put in the file's place between the two looks is not followed either.
  const int lFile = ::open(aPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (aFollowLinks ? 0 : O_NOFOLLOW));
  if (lFile < 0) {
    // A link that appeared after the first look is reported just as if that look had found it,
    // with system error 0.
    if (errno == ELOOP && !aFollowLinks) {
      aError = "it is a symbolic link, not a regular file";
      if (aSystemError != nullptr) *aSystemError = 0;
      return false;
    }
    lFailed(errno);
    if (aSystemError != nullptr) *aSystemError = lSystemError;
    return false;
  }
  bool lOk = ::fstat(lFile, &lStatus) == 0;
  if (!lOk) {
    lFailed(errno);
  } else if (!S_ISREG(lStatus.st_mode)) {
    aError = std::string("it is ") + KindOf(lStatus.st_mode) + ", not a regular file";
    lOk = false;
  } else {
    // One byte past the file (or the limit) is room enough to tell it is larger.
    aRoom.Reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(static_cast<std::uintmax_t>(lStatus.st_size), aMaxBytes)) + 1);
  }
  std::size_t lUsed = 0;
  while (lOk) {
    std::size_t lRoom = 0;
    char* lBuffer = aRoom.Grow(lUsed, lRoom);
    if (lBuffer == nullptr) {
      // The room given is full: the file grew while it was read.
      aError = "it grew while it was read";
      lSystemError = EAGAIN;
      lOk = false;
      break;
    }
    // Looked at before each read, so once the flag is set at most the read under way still
    // completes.
    if (aRoom.Stopped()) {
      aError = "the read was stopped";
      lSystemError = ECANCELED;
      lOk = false;
      break;
    }
    const ssize_t lRead = ::read(lFile, lBuffer + lUsed, lRoom - lUsed);
    if (lRead < 0) {
      if (errno == EINTR) continue;
      lFailed(errno);
      lOk = false;
    } else if (lRead == 0) {
      break;
    } else if (lUsed + static_cast<std::size_t>(lRead) > aMaxBytes) {
      aError = "it is larger than " + std::to_string(aMaxBytes) + " bytes";
      lOk = false;
    } else {
      lUsed += static_cast<std::size_t>(lRead);
    }
  }
  // Runs after failures too, trimming a string to the bytes that were read.
  aRoom.Finish(lUsed);
  aLength = lUsed;
  ::close(lFile);
  if (aSystemError != nullptr) *aSystemError = lSystemError;
  return lOk;
}

bool ReadTextOfKind(const std::filesystem::path& aPath, std::string& aOut, std::string& aError, std::uintmax_t aMaxBytes, int* aSystemError,
                    bool aFollowLinks) {
  // Read into a local string, so aOut keeps its content when the read fails.
  std::string lBytes;
  TextRoom lRoom{lBytes};
  std::size_t lLength = 0;
  if (!ReadFileOfKind(aPath, lRoom, lLength, aError, aMaxBytes, aSystemError, aFollowLinks)) return false;
  aOut = std::move(lBytes);
  return true;
}
}  // namespace

bool Files::ReadRegularFile(const std::filesystem::path& aPath, std::string& aOut, std::string& aError, std::uintmax_t aMaxBytes,
                            int* aSystemError) {
  return ReadTextOfKind(aPath, aOut, aError, aMaxBytes, aSystemError, true);
}

bool Files::ReadDataFile(const std::filesystem::path& aPath, std::string& aOut, std::string& aError, std::uintmax_t aMaxBytes,
                         int* aSystemError) {
  return ReadTextOfKind(aPath, aOut, aError, aMaxBytes, aSystemError, false);
}

bool Files::ReadDataFileInto(const std::filesystem::path& aPath, const std::function<char*(std::size_t aSize)>& aRoom, std::size_t& aLength,
                             std::string& aError, std::uintmax_t aMaxBytes, int* aSystemError, const std::atomic<bool>* aStop) {
  GivenRoom lRoom{aRoom, aStop};
  return ReadFileOfKind(aPath, lRoom, aLength, aError, aMaxBytes, aSystemError, false);
}

// Empty when aFolder is a real folder or does not exist, so a caller must check for absence
// itself. Because of lstat, a link to a folder is a problem too; only the last part of the path is
// examined this way.
std::string Files::FolderProblem(const std::filesystem::path& aFolder) {
  struct stat lStatus {};
  if (::lstat(aFolder.c_str(), &lStatus) != 0) return errno == ENOENT ? "" : "cannot read " + aFolder.string() + ": " + ErrnoText(errno);
  if (S_ISDIR(lStatus.st_mode)) return "";
  // Regular files are named here because KindOf has no word for them.
  return aFolder.string() + " is " + (S_ISREG(lStatus.st_mode) ? std::string("a file") : std::string(KindOf(lStatus.st_mode))) + ", not a folder";
}

bool Files::EnsureRealFolder(const std::filesystem::path& aFolder, std::string& aError) {
  // Anything in the way is refused before creation is tried, so a link at this path is not
  // accepted as the folder.
  if (std::string lProblem = FolderProblem(aFolder); !lProblem.empty()) {
    aError = std::move(lProblem);
    return false;
  }
  std::error_code lError;
  std::filesystem::create_directories(aFolder, lError);
  // Looked at again: what is there now, whoever made it, is what counts.
  struct stat lStatus {};
  // Absence needs its own check after creation, since FolderProblem would report it as no problem.
  if (::lstat(aFolder.c_str(), &lStatus) != 0) {
    aError = "cannot create the folder " + aFolder.string() + ": " + (lError ? lError.message() : ErrnoText(errno));
    return false;
  }
  if (std::string lProblem = FolderProblem(aFolder); !lProblem.empty()) {
    aError = std::move(lProblem);
    return false;
  }
  return true;
}

// The order matters: the bytes are synced before the rename, so the final name never points to
// content still waiting to be written, and the folder is synced last to keep the rename. On
// failure up to and including the rename, the temporary is removed and aPath is left as it was.
bool Files::WriteAllText(const std::filesystem::path& aPath, std::string_view aText, std::string& aError) {
  std::filesystem::path lTemporary;
  const int lFile = CreateTemporary(aPath, lTemporary, aError);
  if (lFile < 0) return false;
  std::string lProblem;
  bool lOk = WriteAll(lFile, aText, lProblem);
  if (lOk && ::fsync(lFile) != 0) {
    lProblem = ErrnoText(errno);
    lOk = false;
  }
  // Closed whatever happened before, but an earlier problem stays the one reported.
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

// The helper of the same name in this file's unnamed namespace.
void Files::SyncFolder(const std::filesystem::path& aFolder) { ::platform::SyncFolder(aFolder); }

bool Files::WriteAllText(const std::filesystem::path& aPath, std::string_view aText) {
  std::string lError;
  if (WriteAllText(aPath, aText, lError)) return true;
  Log::Error("Files.WriteAllText(): cannot write " + aPath.string() + ": " + lError);
  return false;
}

// Matches the names CreateTemporary makes: "save.json.tmp-4711-3" passes, while
// "save.json.tmp-4711" and "save.json.tmp-47a-3" do not. A change to that pattern must be made in
// both places, or leftovers go unrecognised.
bool Files::IsTemporaryName(std::string_view aFileName) {
  const std::size_t lAt = aFileName.rfind(".tmp-");
  // Position 0 means no target name stands before the suffix. rfind takes the last suffix, so a
  // target whose own name contains ".tmp-" still works.
  if (lAt == std::string_view::npos || lAt == 0) return false;
  const std::string_view lTail = aFileName.substr(lAt + 5);
  const std::size_t lDash = lTail.find('-');
  auto lDigits = [](std::string_view aText) {
    return !aText.empty() && std::all_of(aText.begin(), aText.end(), [](char aChar) { return aChar >= '0' && aChar <= '9'; });
  };
  return lDash != std::string_view::npos && lDigits(lTail.substr(0, lDash)) && lDigits(lTail.substr(lDash + 1));
}

int Files::RemoveStrayTemporaries(const std::filesystem::path& aFolder) {
  std::vector<std::string> lErrors;
  const int lRemoved = FolderListing::Of(aFolder).RemoveStrayTemporaries(lErrors);
  for (const std::string& lError : lErrors) Log::Error("Files.RemoveStrayTemporaries(): " + lError);
  return lRemoved;
}

// Returns the new path, or an empty one with aError set. The names tried are ".unreadable", then
// ".unreadable.2" up to ".unreadable.100".
std::filesystem::path Files::MoveAside(const std::filesystem::path& aFile, std::string& aError) {
  constexpr int kMaxAsideNames = 100;
  for (int lNumber = 1; lNumber <= kMaxAsideNames; ++lNumber) {
    std::filesystem::path lAside = aFile;
    lAside += lNumber == 1 ? std::string(".unreadable") : ".unreadable." + std::to_string(lNumber);
    // Rename would replace an existing file, so a taken name is skipped and copies set aside
    // earlier are kept.
    if (!IsAbsent(lAside)) continue;
    std::error_code lError;
    std::filesystem::rename(aFile, lAside, lError);
    if (lError) {
      aError = lError.message();
      return {};
    }
    return lAside;
  }
  aError = "every name up to " + aFile.string() + ".unreadable." + std::to_string(kMaxAsideNames) + " is taken";
  return {};
}

// Follows links and drops the reason for a failure; aOut is then unchanged.
bool Files::ReadAllText(const std::filesystem::path& aPath, std::string& aOut) {
  std::string lError;
  return ReadRegularFile(aPath, aOut, lError);
}

}  // namespace platform
