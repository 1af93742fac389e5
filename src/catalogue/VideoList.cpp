/*
 * Registers the list's one field, its entries, for the type description.
 */
#include "catalogue/VideoList.h"

#include "platform/scene/Describe.h"

namespace app {

void VideoList::Describe(platform::TypeBuilder<VideoList>& aType) { MT_FIELD(aType, videos); }

}  // namespace app
