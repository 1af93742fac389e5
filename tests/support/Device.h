#pragma once

#include <filesystem>
#include <string>

#include "support/MediaFiles.h"

namespace test {

// Puts an episode's video on the device as a finished download would: a copy of aVideo in the data
// folder aData and its entry in the local video list, so that its library tile can be pressed. The
// default video is the tests' own 10-second clip (MediaFiles.h). Returns the video's path on the device.
std::filesystem::path PutVideoOnDevice(const std::filesystem::path& aData, const std::string& aEpisode,
                                       const std::filesystem::path& aVideo = EpisodeClip());

// The app's content copied into aFolder, with the tests' 10-second clip (MediaFiles.h) as E01's
// built-in clip, for runs that play E01 through and should not take as long as its lesson. Returns
// the copy's folder (for --content).
std::filesystem::path ContentWithEpisodeClip(const std::filesystem::path& aFolder);

}  // namespace test
