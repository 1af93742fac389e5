#include "catalogue/VideoList.h"

#include "platform/scene/Describe.h"

namespace app {

void VideoList::Describe(platform::TypeBuilder<VideoList>& aType) { aType.Field("videos", &VideoList::videos); }

}  // namespace app
