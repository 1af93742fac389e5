/*
 * Reads a folder's entries once into a hash table and then answers lookups by name from memory.
 * Of() gathers the names end to end in one string, sizes the table from their count and fills it
 * by linear probing; Find() repeats the same probe. RemoveStrayTemporaries() walks the table,
 * deletes matching files from the disk and marks their slots, so later lookups agree without a
 * second listing.
 */
#include "platform/core/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <system_error>

#include "platform/core/Files.h"

namespace platform {

namespace {

std::uint64_t HashOf(std::string_view aName) { return std::hash<std::string_view>{}(aName); }

}  // namespace

std::string_view FolderListing::NameOf(const Slot& aSlot) const {
  if (aSlot.mShort) return std::string_view(aSlot.mName, aSlot.mShortLength);
  // A long name's offset and length lie unaligned in the character array, so they are copied out
  // bytewise rather than read through a cast pointer.
  std::uint32_t lAt = 0;
  std::uint32_t lLength = 0;
  std::memcpy(&lAt, aSlot.mName, sizeof(lAt));
  std::memcpy(&lLength, aSlot.mName + sizeof(lAt), sizeof(lLength));
  return std::string_view(mNames).substr(lAt, lLength);
}

FolderListing FolderListing::Of(const std::filesystem::path& aFolder, const std::atomic<bool>* aStop) {
  FolderListing lListing;
  lListing.mFolder = aFolder;
  struct stat lStatus {};
  if (::lstat(aFolder.c_str(), &lStatus) != 0 || !S_ISDIR(lStatus.st_mode)) return lListing;
  DIR* lFolder = ::opendir(aFolder.c_str());
  if (lFolder == nullptr) return lListing;
  // Every name first, one after the other, so that the table is made once at its size.
  struct Listed {
    // An offset rather than a view, because mNames may move its characters as it grows.
    std::uint32_t mAt;
    std::uint32_t mLength;
    Kind mKind;
  };
  std::vector<Listed> lListed;
  while (const dirent* lEntry = ::readdir(lFolder)) {
    if (aStop != nullptr && aStop->load(std::memory_order_relaxed)) {
      ::closedir(lFolder);
      // The names gathered so far stay unreachable: mSlots is still empty, so Find() returns
      // nothing, and mListed is still false.
      return lListing;
    }
    const std::string_view lName = lEntry->d_name;
    if (lName == "." || lName == "..") continue;
    const Kind lKind = lEntry->d_type == DT_REG ? Kind::Regular : lEntry->d_type == DT_LNK ? Kind::Link : Kind::Other;
    lListed.push_back({static_cast<std::uint32_t>(lListing.mNames.size()), static_cast<std::uint32_t>(lName.size()), lKind});
    lListing.mNames.append(lName);
  }
  ::closedir(lFolder);
  // Twelve names fit 16 slots (64 against 60); thirteen (64 < 65) double it to 32. Some slot thus
  // stays unused, which ends every probe.
  std::size_t lSize = 16;
  while (lSize * 4 < lListed.size() * 5) lSize *= 2;
  lListing.mSlots.resize(lSize);
  const std::size_t lMask = lSize - 1;
  for (const Listed& lName : lListed) {
    const std::string_view lText = std::string_view(lListing.mNames).substr(lName.mAt, lName.mLength);
    const std::uint64_t lHash = HashOf(lText);
    std::size_t lAt = lHash & lMask;
    while (lListing.mSlots[lAt].mUsed) lAt = (lAt + 1) & lMask;
    Slot& lSlot = lListing.mSlots[lAt];
    // The low bits already chose the starting slot, so names that collide there are better told
    // apart by the high half.
    lSlot.mHash = static_cast<std::uint32_t>(lHash >> 32);
    lSlot.mUsed = true;
    lSlot.mKind = lName.mKind;
    if (lText.size() <= kShortName) {
      lSlot.mShort = true;
      lSlot.mShortLength = static_cast<std::uint8_t>(lText.size());
      std::memcpy(lSlot.mName, lText.data(), lText.size());
    } else {
      std::memcpy(lSlot.mName, &lName.mAt, sizeof(lName.mAt));
      std::memcpy(lSlot.mName + sizeof(lName.mAt), &lName.mLength, sizeof(lName.mLength));
    }
  }
  lListing.mCount = lListed.size();
  lListing.mListed = true;
  return lListing;
}

std::optional<FolderListing::Kind> FolderListing::Find(std::string_view aName) const {
  if (mSlots.empty()) return std::nullopt;
  const std::size_t lMask = mSlots.size() - 1;
  const std::uint64_t lHash = HashOf(aName);
  const auto lHigh = static_cast<std::uint32_t>(lHash >> 32);
  for (std::size_t lAt = lHash & lMask; mSlots[lAt].mUsed; lAt = (lAt + 1) & lMask) {
    const Slot& lSlot = mSlots[lAt];
    // A deleted name's slot stays in use, because an emptied one would cut the probe short of
    // names placed beyond it.
    if (lSlot.mHash == lHigh && NameOf(lSlot) == aName) return lSlot.mGone ? std::nullopt : std::optional<Kind>(lSlot.mKind);
  }
  return std::nullopt;
}

int FolderListing::RemoveStrayTemporaries(std::vector<std::string>& aErrors) {
  int lRemoved = 0;
  for (Slot& lSlot : mSlots) {
    if (!lSlot.mUsed || lSlot.mGone || lSlot.mKind == Kind::Link || !Files::IsTemporaryName(NameOf(lSlot))) continue;
    const std::filesystem::path lPath = mFolder / NameOf(lSlot);
    std::error_code lError;
    // What the listing could not tell is looked at: only a regular file goes.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(lPath, lError))) continue;
    // False without an error means the file had already gone: it is neither counted nor reported.
    if (std::filesystem::remove(lPath, lError)) {
      ++lRemoved;
      lSlot.mGone = true;
      --mCount;
    } else if (lError) {
      aErrors.push_back("cannot delete " + lPath.string() + ": " + lError.message());
    }
  }
  return lRemoved;
}

}  // namespace platform
