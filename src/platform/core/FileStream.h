#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What other openers may do with a file while a stream has it open. POSIX cannot deny other
// openers: None takes an exclusive advisory lock, so that a second stream asking for None fails;
// the others leave the file to everyone, which is what Read, Write and ReadWrite ask for.
enum class FileShare { None, Read, Write, ReadWrite };

// A file opened for writing only: created when missing, opened at its first byte when it exists
// (not cut), written through its own buffer. Only a regular file is opened: a symbolic link at the
// path is refused, never followed. Failures are returned with the system's reason; nothing
// throws.
class FileStream {
public:
  // Null with aError ("cannot open <path>: <reason>") when the file cannot be opened.
  static std::unique_ptr<FileStream> OpenForWrite(const std::filesystem::path& aPath, FileShare aShare, std::size_t aBufferSize,
                                                  std::string& aError);
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  bool Write(const void* aData, std::size_t aSize, std::string& aError);
  bool Flush(std::string& aError);
  // Flushes, then has the system put the file's bytes on the disk (fsync).
  bool Sync(std::string& aError);
  // Flushes, cuts the file to aSize bytes (or lengthens it with zeros) and goes on writing there.
  bool Truncate(std::uint64_t aSize, std::string& aError);
  // Flushes and closes; a second call does nothing.
  bool Close(std::string& aError);
  const std::filesystem::path& Path() const { return mPath; }

private:
  FileStream(std::filesystem::path aPath, int aFile, std::size_t aBufferSize);
  bool WriteThrough(const char* aData, std::size_t aSize, std::string& aError);

  std::filesystem::path mPath;
  int mFile = -1;
  std::vector<char> mBuffer;
  std::size_t mUsed = 0;
};

}  // namespace platform
