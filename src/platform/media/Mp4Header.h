#pragma once

#include <filesystem>
#include <string>

#include "platform/media/VideoBackend.h"

namespace platform {

// Reads what a video file holds from an MP4 (ISO base media) file's own header, without a video
// library: the first video track's sample count, its frame rate from the sample durations, and the
// picture size of its sample description. Opening libavformat only to learn this costs a start
// about 40 ms. Read() answers only where it gives what libavformat would: a file that is not an
// unfragmented MP4, has no video track, or whose frames do not all last as long, is left to the
// library (false, with aWhy saying why, for a log line or a test).
class Mp4Header {
public:
  static bool Read(const std::filesystem::path& aFile, VideoInfo& aOut, std::string& aWhy);
};

}  // namespace platform
