#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// The folder of scenes, templates, sounds and settings: the --content flag's; else the installed
// tree's share/moneytales beside the executable's bin/ (a package); else the build's own content
// folder (aBuilt), so the same executable runs from a build folder and from an installed tree.
std::filesystem::path ContentFolder(const std::optional<std::string>& aFlag, const std::filesystem::path& aExecutable,
                                    const std::filesystem::path& aBuilt);

// The running executable's own path (/proc/self/exe), empty where it cannot be read.
std::filesystem::path ExecutablePath();

}  // namespace app
