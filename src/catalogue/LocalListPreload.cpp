/*
 * Reads the list on a worker thread and passes the result on through a future. Begin starts the
 * read, Take waits for it and joins the thread, and destruction raises mStop, which the reader is
 * given, before joining.
 */
#include "catalogue/LocalListPreload.h"

#include <utility>

#include "platform/core/Files.h"

namespace app {

LocalListPreload::~LocalListPreload() { Stop(); }

void LocalListPreload::Stop() {
  mStop = true;
  if (mThread.joinable()) mThread.join();
}

void LocalListPreload::Begin(const std::filesystem::path& aFile) {
  if (mThread.joinable() || mRead.valid()) return;
  mFile = aFile;
  std::promise<Read> lPromise;
  mRead = lPromise.get_future();
  mThread = std::thread([this, aFile, lPromise = std::move(lPromise)]() mutable {
    Read lRead;
    lRead.mPresent = !platform::Files::IsAbsent(aFile);
    if (lRead.mPresent && !mStop) lRead.mResult = VideoListXml::ReadFile(aFile, VideoListXml::kMaxFileBytes, &mStop);
    lPromise.set_value(std::move(lRead));
  });
}

std::optional<LocalListPreload::Read> LocalListPreload::Take(const std::filesystem::path& aFile) {
  if (!mRead.valid() || aFile != mFile) return std::nullopt;
  // get() leaves the future invalid, so a second Take returns nothing.
  Read lRead = mRead.get();
  mThread.join();
  return lRead;
}

}  // namespace app
