#include "platform/core/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <functional>
#include <system_error>

#include "platform/core/Files.h"

namespace platform {

FolderListing FolderListing::Of(const std::filesystem::path& aFolder, const std::atomic<bool>* aStop) {
  FolderListing lListing;
  lListing.mFolder = aFolder;
  struct stat lStatus {};
  if (::lstat(aFolder.c_str(), &lStatus) != 0 || !S_ISDIR(lStatus.st_mode)) return lListing;
  DIR* lFolder = ::opendir(aFolder.c_str());
  if (lFolder == nullptr) return lListing;
  // About one file a video and its part: the block grows a few times at most.
  lListing.mNames.reserve(4096);
  while (const dirent* lEntry = ::readdir(lFolder)) {
    if (aStop != nullptr && aStop->load(std::memory_order_relaxed)) {
      ::closedir(lFolder);
      return lListing;
    }
    const std::string_view lName = lEntry->d_name;
    if (lName == "." || lName == "..") continue;
    const Kind lKind = lEntry->d_type == DT_REG ? Kind::Regular : lEntry->d_type == DT_LNK ? Kind::Link : Kind::Other;
    lListing.mEntries.push_back({static_cast<std::uint32_t>(lListing.mNames.size()), static_cast<std::uint32_t>(lName.size()), lKind});
    lListing.mNames.append(lName);
  }
  ::closedir(lFolder);
  lListing.mListed = true;
  lListing.mCount = lListing.mEntries.size();
  lListing.BuildTable();
  return lListing;
}

namespace {

std::uint64_t HashOf(std::string_view aName) { return std::hash<std::string_view>{}(aName); }

}  // namespace

void FolderListing::BuildTable() {
  std::size_t lSize = 16;
  while (lSize < mEntries.size() * 2) lSize *= 2;
  mSlots.assign(lSize, 0);
  const std::size_t lMask = lSize - 1;
  for (std::size_t lIndex = 0; lIndex < mEntries.size(); ++lIndex) {
    const std::uint64_t lHash = HashOf(NameOf(mEntries[lIndex]));
    std::size_t lSlot = lHash & lMask;
    while (mSlots[lSlot] != 0) lSlot = (lSlot + 1) & lMask;
    mSlots[lSlot] = (lHash & 0xFFFFFFFF00000000u) | static_cast<std::uint64_t>(lIndex + 1);
  }
}

std::optional<FolderListing::Kind> FolderListing::Find(std::string_view aName) const {
  if (mSlots.empty()) return std::nullopt;
  const std::size_t lMask = mSlots.size() - 1;
  const std::uint64_t lHash = HashOf(aName);
  for (std::size_t lSlot = lHash & lMask; mSlots[lSlot] != 0; lSlot = (lSlot + 1) & lMask) {
    if ((mSlots[lSlot] ^ lHash) >> 32 != 0) continue;
    const Entry& lEntry = mEntries[(mSlots[lSlot] & 0xFFFFFFFFu) - 1];
    if (NameOf(lEntry) == aName) return lEntry.mGone ? std::nullopt : std::optional<Kind>(lEntry.mKind);
  }
  return std::nullopt;
}

int FolderListing::RemoveStrayTemporaries(std::vector<std::string>& aErrors) {
  int lRemoved = 0;
  for (Entry& lEntry : mEntries) {
    if (lEntry.mGone || lEntry.mKind == Kind::Link || !Files::IsTemporaryName(NameOf(lEntry))) continue;
    const std::filesystem::path lPath = mFolder / NameOf(lEntry);
    std::error_code lError;
    // What the listing could not tell is looked at: only a regular file goes.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(lPath, lError))) continue;
    if (std::filesystem::remove(lPath, lError)) {
      ++lRemoved;
      lEntry.mGone = true;
      --mCount;
    } else if (lError) {
      aErrors.push_back("cannot delete " + lPath.string() + ": " + lError.message());
    }
  }
  return lRemoved;
}

}  // namespace platform
