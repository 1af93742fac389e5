/*
 * Buffers bytes in memory and writes them to a POSIX file descriptor in the order they were given.
 * The buffer is emptied when the next write would overflow it, and before syncing, cutting or
 * closing, so those steps act on everything written so far. The stream owns the descriptor from a
 * successful open until Close, which the destructor also runs.
 */
#include "platform/core/FileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {
namespace {
std::string Reason(int aError) { return std::generic_category().message(aError); }
}  // namespace

std::unique_ptr<FileStream> FileStream::OpenForWrite(const std::filesystem::path& aPath, FileShare aShare, std::size_t aBufferSize,
                                                     std::string& aError) {
  // A link planted at the name would send the bytes wherever it points, and a FIFO would hold the
  // open for ever: only a regular file is written, and a link is never followed.
  const int lFile = ::open(aPath.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (lFile < 0) {
    aError = "cannot open " + aPath.string() + ": " + (errno == ELOOP ? std::string("it is a symbolic link") : Reason(errno));
    return nullptr;
  }
  struct stat lStatus {};
  if (::fstat(lFile, &lStatus) != 0 || !S_ISREG(lStatus.st_mode)) {
    aError = "cannot open " + aPath.string() + ": it is not a regular file";
    ::close(lFile);
    return nullptr;
  }
  // The lock comes after an open without O_TRUNC, so an opener refused here has not emptied the
  // holder's file. LOCK_NB makes it fail at once instead of waiting; closing the descriptor
  // releases the lock.
  if (aShare == FileShare::None && ::flock(lFile, LOCK_EX | LOCK_NB) != 0) {
    aError = "cannot open " + aPath.string() + ": it is in use";
    ::close(lFile);
    return nullptr;
  }
  return std::unique_ptr<FileStream>(new FileStream(aPath, lFile, aBufferSize));
}

FileStream::FileStream(std::filesystem::path aPath, int aFile, std::size_t aBufferSize)
    : mPath(std::move(aPath)), mFile(aFile), mBuffer(aBufferSize) {}

// A failure in this last flush is lost; a caller who needs to know calls Close first.
FileStream::~FileStream() {
  std::string lIgnored;
  Close(lIgnored);
}

// The system may take fewer bytes than offered: if 4 of 10 are taken, the pointer moves by 4 and
// the loop offers the other 6.
bool FileStream::WriteThrough(const char* aData, std::size_t aSize, std::string& aError) {
  while (aSize > 0) {
    const ssize_t lWritten = ::write(mFile, aData, aSize);
    if (lWritten < 0) {
      if (errno == EINTR) continue;
      aError = "cannot write " + mPath.string() + ": " + Reason(errno);
      return false;
    }
    aData += lWritten;
    aSize -= static_cast<std::size_t>(lWritten);
  }
  return true;
}

// Keeps mUsed within the buffer's size. With a buffer of 8 holding 6 bytes, a write of 4 flushes
// the 6 and then buffers the 4.
bool FileStream::Write(const void* aData, std::size_t aSize, std::string& aError) {
  if (mFile < 0) {
    aError = "cannot write " + mPath.string() + ": it is closed";
    return false;
  }
  const char* lData = static_cast<const char*>(aData);
  // A write as large as the buffer goes straight to the file instead of being copied first.
  if (mUsed + aSize > mBuffer.size() && !Flush(aError)) return false;
  // The buffer is empty here, because anything in it plus this size would have forced the flush
  // above, so writing directly keeps the order.
  if (aSize >= mBuffer.size()) return WriteThrough(lData, aSize, aError);
  if (aSize > 0) std::memcpy(mBuffer.data() + mUsed, lData, aSize);
  mUsed += aSize;
  return true;
}

bool FileStream::Flush(std::string& aError) {
  if (mFile < 0 || mUsed == 0) return true;
  const std::size_t lUsed = mUsed;
  // Reset before writing, so a failed flush drops the bytes instead of repeating a part that
  // already reached the file.
  mUsed = 0;
  return WriteThrough(mBuffer.data(), lUsed, aError);
}

bool FileStream::Sync(std::string& aError) {
  if (mFile < 0) {
    aError = "cannot write " + mPath.string() + ": it is closed";
    return false;
  }
  if (!Flush(aError)) return false;
  if (::fsync(mFile) != 0) {
    aError = "cannot write " + mPath.string() + " to the disk: " + Reason(errno);
    return false;
  }
  return true;
}

bool FileStream::Truncate(std::uint64_t aSize, std::string& aError) {
  if (mFile < 0) {
    aError = "cannot cut " + mPath.string() + ": it is closed";
    return false;
  }
  if (!Flush(aError)) return false;
  // ftruncate leaves the write position alone: after cutting 100 bytes to 40, the next write would
  // still land at 100 without the seek.
  if (::ftruncate(mFile, static_cast<off_t>(aSize)) != 0 || ::lseek(mFile, static_cast<off_t>(aSize), SEEK_SET) < 0) {
    aError = "cannot cut " + mPath.string() + " to " + std::to_string(aSize) + " bytes: " + Reason(errno);
    return false;
  }
  return true;
}

bool FileStream::Close(std::string& aError) {
  if (mFile < 0) return true;
  bool lOk = Flush(aError);
  if (::close(mFile) != 0 && lOk) {
    aError = "cannot close " + mPath.string() + ": " + Reason(errno);
    lOk = false;
  }
  // Cleared even when close fails, so a later Close cannot hit a descriptor number the system has
  // since reused.
  mFile = -1;
  return lOk;
}

}  // namespace platform
