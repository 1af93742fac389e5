/*
 * Builds records field by field from arguments taken by value and moved in, so callers can pass
 * literals and temporaries, or keep their own strings and vector unchanged.
 */
#pragma once

// Short ways to write video-list records in tests.
#include <string>
#include <utility>
#include <vector>

#include "catalogue/VideoList.h"

namespace test {

inline app::VideoData Entry(std::string aId, std::string aUrl, int aVersion, int aSize) {
  app::VideoData lData;
  lData.id = std::move(aId);
  lData.url = std::move(aUrl);
  lData.version = aVersion;
  lData.size = aSize;
  return lData;
}

inline app::VideoList List(std::vector<app::VideoData> aVideos) {
  app::VideoList lList;
  lList.videos = std::move(aVideos);
  return lList;
}

}  // namespace test
