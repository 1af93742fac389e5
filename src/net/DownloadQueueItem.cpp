/*
 * Gives each new item a GUID from the shared random generator.
 */
#include "net/DownloadQueueItem.h"

#include "platform/core/Random.h"
#include "platform/net/WebRequest.h"

namespace app {

DownloadQueueItem::DownloadQueueItem() { mGuid = platform::Random::Shared().Guid(); }

}  // namespace app
