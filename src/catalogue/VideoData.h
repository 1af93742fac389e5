#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Described.h"

namespace app {

// One entry of a video list: which version of an episode's video exists, where, and how large.
// The fields keep the lower-case names of the list's XML elements (and of scene files).
//  id       the mId of the episode the entry belongs to
//  url      online lists: the download address; the local list: the full path of the downloaded
//           file, empty when there is no usable copy
//  version  in the local list 0 means no usable copy; lower than online means outdated
//  size     megabytes (the unit of the free-space query); 0 when no copy is held
class VideoData {
public:
  std::string id;
  std::string url;
  std::int32_t version = 0;
  std::int32_t size = 0;

  bool operator==(const VideoData&) const = default;

  static void Describe(platform::TypeBuilder<VideoData>& aType);
};

}  // namespace app
