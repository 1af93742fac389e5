#pragma once

#include <filesystem>
#include <string>

#include "platform/media/VideoBackend.h"

namespace platform {

// Reads the frame count, frame rate, length and picture size of a local video file with libavformat
// (only the local-file protocol is allowed). The app sets it as the VideoProbe at start-up.
bool ProbeVideoWithLibav(const std::filesystem::path& aFile, VideoInfo& aOut, std::string& aError);

}  // namespace platform
