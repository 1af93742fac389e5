#pragma once

#include <vector>

#include "catalogue/VideoData.h"

namespace app {

// A whole video list, in document order: the unit read from and written to XML (VideoListXml).
class VideoList {
public:
  std::vector<VideoData> videos;

  bool operator==(const VideoList&) const = default;

  static void Describe(platform::TypeBuilder<VideoList>& aType);
};

}  // namespace app
