#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// File helpers for the app's data folder. Failures are logged ("Files.Delete(): …") and reported as
// false; nothing throws.
class Files {
public:
  // A regular file / a folder at aPath.
  static bool Exists(const std::filesystem::path& aPath);
  static bool DirectoryExists(const std::filesystem::path& aPath);
  // Deletes a file; true when there is none afterwards (also when there was none).
  static bool Delete(const std::filesystem::path& aPath);
  // Creates a folder and its parents; true when it exists afterwards.
  static bool CreateDirectory(const std::filesystem::path& aPath);
  // aFolder / aName (an absolute aName stands on its own).
  static std::filesystem::path Combine(const std::filesystem::path& aFolder, std::string_view aName);
  // The last segment of a path or of a web address, without the address's query or fragment:
  // "https://host/videos/e01.mp4?v=2" → "e01.mp4". "" when there is none or it would name a folder
  // ("", "." or ".."), so that the result joined to a folder always stays inside it.
  static std::string LastSegment(std::string_view aPathOrUrl);
  // Nothing at all is at aPath, not even a symbolic link that leads nowhere.
  static bool IsAbsent(const std::filesystem::path& aPath);
  // Writes aText (UTF-8, as given, no byte-order mark) to aPath through a temporary file in the
  // same folder that is renamed over it: readers see the old file or the whole new one, never a
  // part. The folder must exist.
  static bool WriteAllText(const std::filesystem::path& aPath, std::string_view aText);
  // The same without logging: false with aError saying what failed ("cannot create <path>.tmp-…: …").
  // The temporary file has a name of its own (aPath + ".tmp-" + process and count), so that writers
  // of one file never share it; the file and then its folder are flushed to the disk.
  static bool WriteAllText(const std::filesystem::path& aPath, std::string_view aText, std::string& aError);
  // aFileName is the name of a temporary file of WriteAllText ("<name>.tmp-<process>-<count>").
  static bool IsTemporaryName(std::string_view aFileName);
  // Flushes aFolder's entries to the disk, so that a rename into it survives a power cut.
  static void SyncFolder(const std::filesystem::path& aFolder);
  // Deletes the temporary files of WriteAllText directly in aFolder, which a process killed while it
  // wrote left behind; only for a folder that no other process writes (the locked data folder). A
  // link in the folder's place is not followed.
  // The number deleted; failures are logged.
  static int RemoveStrayTemporaries(const std::filesystem::path& aFolder);
  // Moves a file that cannot be read out of the way, to the first free name among aFile +
  // ".unreadable", ".unreadable.2", ".unreadable.3"... (up to ".unreadable.100"), so that nothing
  // of it is lost and it is never read again as the app's own. The name it got, or empty with aError.
  static std::filesystem::path MoveAside(const std::filesystem::path& aFile, std::string& aError);
  // The whole file; false when it cannot be read.
  static bool ReadAllText(const std::filesystem::path& aPath, std::string& aOut);
  // The whole of a regular file (symbolic links followed), at most aMaxBytes. Anything else is
  // refused without waiting: a FIFO or a device is never read. False with aError saying what is
  // there or what failed ("it is a folder, not a regular file", "it is larger than 10 bytes").
  // aSystemError, when given, receives the errno of the call that failed, or 0 when the file was
  // refused for what it is (its kind or size).
  static bool ReadRegularFile(const std::filesystem::path& aPath, std::string& aOut, std::string& aError,
                              std::uintmax_t aMaxBytes = UINTMAX_MAX, int* aSystemError = nullptr);
  // ReadRegularFile for a file of the data folder: a symbolic link at aPath is refused ("it is a
  // symbolic link, not a regular file"), never followed, so that nothing planted there is read.
  static bool ReadDataFile(const std::filesystem::path& aPath, std::string& aOut, std::string& aError,
                           std::uintmax_t aMaxBytes = UINTMAX_MAX, int* aSystemError = nullptr);
  // ReadDataFile into memory of the caller's: aRoom(aSize) is asked once, for the file's size at
  // the open plus one byte (a byte past aMaxBytes at most), and returns that many bytes, or null for
  // none; aLength receives the bytes read. A file that grows past that room while it is read fails
  // with aSystemError EAGAIN ("it grew while it was read"): read it again. A read on another thread
  // ends (ECANCELED, "the read was stopped") once *aStop is true. Reading straight into a
  // parser's own buffer spares a copy of the file and the zeroing of one (a list of 100,000 entries
  // is 14 MB).
  static bool ReadDataFileInto(const std::filesystem::path& aPath, const std::function<char*(std::size_t aSize)>& aRoom,
                               std::size_t& aLength, std::string& aError, std::uintmax_t aMaxBytes = UINTMAX_MAX,
                               int* aSystemError = nullptr, const std::atomic<bool>* aStop = nullptr);
  // aFolder is a real folder, created (with its parents) when nothing is there; false with aError
  // naming it when it is a symbolic link ("<path> is a symbolic link, not a folder"), anything else
  // but a folder, or cannot be created.
  static bool EnsureRealFolder(const std::filesystem::path& aFolder, std::string& aError);
  // "" when aFolder is a real folder or nothing is there; else what is wrong, as EnsureRealFolder
  // says it. Creates nothing.
  static std::string FolderProblem(const std::filesystem::path& aFolder);
};

}  // namespace platform
