/*
 * Gives a new queue item its GUID, drawn from the shared random generator; fields not set here
 * keep their defaults.
 */
#include "net/DownloadQueueItem.h"

#include "platform/core/Random.h"
#include "platform/net/WebRequest.h"

namespace app {

DownloadQueueItem::DownloadQueueItem() : beginTime(platform::Time::LocalNow()) { mGuid = platform::Random::Shared().Guid(); }

}  // namespace app
