/*
 * Registers the four fields of a list entry for the type description.
 */
#include "catalogue/VideoData.h"

#include "platform/scene/Describe.h"

namespace app {

void VideoData::Describe(platform::TypeBuilder<VideoData>& aType) {
  MT_FIELD(aType, id);
  MT_FIELD(aType, url);
  MT_FIELD(aType, version);
  MT_FIELD(aType, size);
}

}  // namespace app
