#pragma once

#include <filesystem>
#include <memory>

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "platform/core/Engine.h"

namespace app {

// --trace and --input for a run, headless or in a window: opens the trace file and loads the input
// file, checking its paths against the scenes the run may show, before the first scene starts. Returns
// 0, or the exit status (2) after saying what is wrong; aPlayer holds the input's player, if any.
int StartAutomation(platform::Engine& aEngine, const CommandLine& aOptions, const std::filesystem::path& aContent,
                    std::unique_ptr<InputPlayer>& aPlayer);

}  // namespace app
