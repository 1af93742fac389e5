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
// up each of its list's entries. The names sit in a table, a short name (most are: "E05.mp4") in
// its own place there, so that a lookup reads one place of memory, not three (100,000 lookups took
// 14 ms so); neither listing nor looking up allocates per name.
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
  static constexpr std::size_t kShortName = 22;
  // A name's place in the table (open addressing), one 32-byte piece of memory: the high half of
  // its hash, to pass other names without reading them, and the name itself when it is short, else
  // where it is in mNames.
  struct Slot {
    std::uint32_t mHash = 0;
    bool mUsed = false;
    bool mGone = false;  // deleted through the listing
    Kind mKind = Kind::Other;
    std::uint8_t mShortLength = 0;
    bool mShort = false;
    char mName[kShortName] = {};  // a short name, or where a long one starts and its length
  };
  static_assert(sizeof(Slot) == 32);
  std::string_view NameOf(const Slot& aSlot) const;

  std::filesystem::path mFolder;
  bool mListed = false;
  std::string mNames;  // every name, one after the other
  std::vector<Slot> mSlots;  // a power of two of them, at most four fifths used
  std::size_t mCount = 0;
};

}  // namespace platform
