#pragma once

#include <filesystem>
#include <string>

namespace test {

// Puts an episode's video on the device as a finished download would: a copy of aVideo in the data
// folder aData and its entry in the local video list, so that its library tile can be pressed. The
// default video is the built-in clip made at build time. Returns the video's path on the device.
std::filesystem::path PutVideoOnDevice(const std::filesystem::path& aData, const std::string& aEpisode,
                                       const std::filesystem::path& aVideo = std::filesystem::path(MT_CONTENT_DIR) /
                                                                             "videos/E01.mp4");

}  // namespace test
