/*
 * Picks the content folder from the flag, the executable's place or the build, testing the disk
 * only for the installed tree.
 */
#include "app/ContentFolder.h"

#include <system_error>

namespace app {

std::filesystem::path ContentFolder(const std::optional<std::string>& aFlag, const std::filesystem::path& aExecutable,
                                    const std::filesystem::path& aBuilt) {
  if (aFlag) return *aFlag;
  if (!aExecutable.empty()) {
    // For /usr/bin/app, the two parent steps give /usr, so this becomes /usr/share/moneytales.
    const std::filesystem::path lInstalled = aExecutable.parent_path().parent_path() / "share" / "moneytales";
    std::error_code lError;
    if (std::filesystem::is_directory(lInstalled / "scenes", lError)) return lInstalled;
  }
  return aBuilt;
}

std::filesystem::path ExecutablePath() {
  std::error_code lError;
  std::filesystem::path lPath = std::filesystem::read_symlink("/proc/self/exe", lError);
  return lError ? std::filesystem::path() : lPath;
}

}  // namespace app
