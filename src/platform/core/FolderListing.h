#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The names directly in one folder and what each is, read in one pass of the folder (no look at
// each file) and then asked by name: a download folder may hold 100,000 files, and the start looks
// up each of its list's entries. The names sit in one block of text and are found through a table
// of their places, so that neither listing nor looking up allocates per name.
class FolderListing {
public:
  // Other: a folder, a FIFO, a device, or a file the listing cannot tell (ask the file itself).
  enum class Kind : std::uint8_t { Regular, Link, Other };

  // aFolder's names; Listed() is false when it is no folder (a link in its place is not followed),
  // is not there, or cannot be read, and when *aStop became true meanwhile (a listing on another
  // thread that nobody needs any more ends at the next name).
  static FolderListing Of(const std::filesystem::path& aFolder, const std::atomic<bool>* aStop = nullptr);

  bool Listed() const { return mListed; }
  const std::filesystem::path& Folder() const { return mFolder; }
  // The names listed (and not deleted through the listing since).
  std::size_t Size() const { return mCount; }
  // What the file named aName is, or nothing when the folder held no such name.
  std::optional<Kind> Find(std::string_view aName) const;

  // Deletes the temporary files of Files::WriteAllText among the names, which a process killed
  // while it wrote left behind (only for a folder no other process writes: the locked data folder),
  // and forgets them. The number deleted; each failure is appended to aErrors ("cannot delete …").
  int RemoveStrayTemporaries(std::vector<std::string>& aErrors);

private:
  struct Entry {
    std::uint32_t mAt;      // where the name starts in mNames
    std::uint32_t mLength;
    Kind mKind;
    bool mGone = false;     // deleted through the listing
  };
  std::string_view NameOf(const Entry& aEntry) const { return std::string_view(mNames).substr(aEntry.mAt, aEntry.mLength); }
  void BuildTable();

  std::filesystem::path mFolder;
  bool mListed = false;
  std::string mNames;
  std::vector<Entry> mEntries;
  // Open addressing: the name's hash in the high half, its index in mEntries plus one in the low
  // half (0: none), so that a probe reads the name only when the hashes match.
  std::vector<std::uint64_t> mSlots;
  std::size_t mCount = 0;
};

}  // namespace platform
