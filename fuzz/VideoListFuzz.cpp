// Any bytes as a video list: read, and what is read writes a document that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/VideoListXml.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  platform::Log::SetEcho(false);
  const std::string_view lDocument(reinterpret_cast<const char*>(aData), aSize);
  const app::VideoListXml::ReadResult lRead = app::VideoListXml::Read(lDocument);
  if (!lRead.mOk) return 0;
  const app::VideoListXml::ReadResult lAgain = app::VideoListXml::Read(app::VideoListXml::Write(lRead.mList));
  if (!lAgain.mOk || app::VideoListXml::Write(lAgain.mList) != app::VideoListXml::Write(lRead.mList)) std::abort();
  return 0;
}
