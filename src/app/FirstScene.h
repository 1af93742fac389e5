#pragma once

#include <filesystem>

#include "app/CommandLine.h"
#include "platform/core/Engine.h"

namespace app {

// The two steps of a run before its frames, with what was wrong already reported. Each returns 0,
// or the exit status.
// Applies the options to aEngine: content folder, settings, data folder, reachability, seed (2 when
// an option or the settings are bad).
int ApplyOptions(platform::Engine& aEngine, const CommandLine& aOptions, const std::filesystem::path& aContent);
// Starts the first scene: the file of --scene, else the scene named "splash" (1 when it has errors).
int StartFirstScene(platform::Engine& aEngine, const CommandLine& aOptions, const std::filesystem::path& aContent);

}  // namespace app
