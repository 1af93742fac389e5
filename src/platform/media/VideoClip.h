#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/media/VideoBackend.h"
#include "platform/scene/Asset.h"

namespace platform {

// A video file shipped with the app, referenced by file name; its frame count, frame rate, length
// and picture size are read from the file when it is loaded.
class VideoClip : public Asset {
public:
  static constexpr const char* kAssetName = "a video clip";

  // Null with aError when aFile is not a readable video.
  static std::shared_ptr<VideoClip> Load(const std::filesystem::path& aFile, std::string& aError);

  const VideoInfo& Info() const { return mInfo; }
  std::int64_t FrameCount() const { return mInfo.mFrameCount; }
  double FrameRate() const { return mInfo.mFrameRate; }
  double Length() const { return mInfo.mLength; }
  int Width() const { return mInfo.mWidth; }
  int Height() const { return mInfo.mHeight; }

private:
  VideoInfo mInfo;
};

}  // namespace platform
