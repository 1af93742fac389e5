// Any bytes as a scene file over the app's own content folder (its templates and assets), with
// every component type of the app known: loaded, or refused with errors, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/headless/AvVideoProbe.h"
#include "platform/media/VideoBackend.h"
#include "platform/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  platform::Log::SetEcho(false);
  // As the app does at start-up: the video clips a scene names are read with libavformat.
  platform::VideoProbe::Set(&platform::ProbeVideoWithLibav);
  platform::SceneLoader lLoader(MT_CONTENT_DIR);
  const platform::LoadedScene lScene =
      lLoader.LoadText(std::string_view(reinterpret_cast<const char*>(aData), aSize), "fuzz.json");
  (void)lScene.Ok();
  return 0;
}
