#pragma once

#include <filesystem>
#include <string>

#include "platform/media/VideoBackend.h"

namespace platform {

// Reads the frame count, frame rate, length and picture size of a local video file with libavformat
// (only the local-file protocol is allowed).
bool ProbeVideoWithLibav(const std::filesystem::path& aFile, VideoInfo& aOut, std::string& aError);

// The same from the file's own header where it is an MP4 file that says it all (Mp4Header), else with
// libavformat, so that the library is opened only for the files that need it. The app sets it as the
// VideoProbe at start-up.
bool ProbeVideo(const std::filesystem::path& aFile, VideoInfo& aOut, std::string& aError);

}  // namespace platform
