#include "catalogue/VideoData.h"

#include "platform/scene/Describe.h"

namespace app {

void VideoData::Describe(platform::TypeBuilder<VideoData>& aType) {
  aType.Field("id", &VideoData::id);
  aType.Field("url", &VideoData::url);
  aType.Field("version", &VideoData::version);
  aType.Field("size", &VideoData::size);
}

}  // namespace app
