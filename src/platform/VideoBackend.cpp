/*
 * Gives access to video playback and to reading a file's video information, both supplied from
 * outside through functions kept for the whole process. The backend is a service owned by its
 * engine, made by the default factory when first asked for. Probing needs no engine, only a
 * function given to VideoProbe::Set.
 */
#include "platform/VideoBackend.h"

namespace platform {
namespace {
VideoProbe::Function& ProbeFunction() {
  // Made at the first call, so it can be set during static initialisation; it starts empty, which
  // IsAvailable reports as false.
  static VideoProbe::Function lFunction;
  return lFunction;
}
VideoBackend::Factory& DefaultFactory() {
  static VideoBackend::Factory lFactory;
  return lFactory;
}
}  // namespace

void VideoProbe::Set(Function aFunction) { ProbeFunction() = std::move(aFunction); }

bool VideoProbe::IsAvailable() { return static_cast<bool>(ProbeFunction()); }

bool VideoProbe::Probe(const std::filesystem::path& aFile, VideoInfo& aOut, std::string& aError) {
  // Calling an empty std::function would throw, so a missing reader becomes an ordinary failure
  // with a text.
  if (!ProbeFunction()) {
    aError = "no video reader is available in this build";
    return false;
  }
  return ProbeFunction()(aFile, aOut, aError);
}

VideoBackend* VideoBackend::Get() {
  Engine* lEngine = Engine::Current();
  return lEngine == nullptr ? nullptr : Of(*lEngine);
}

VideoBackend* VideoBackend::Of(Engine& aEngine) {
  // An installed backend wins, so the factory has no effect on an engine that already has one.
  if (VideoBackend* lBackend = aEngine.GetService<VideoBackend>()) return lBackend;
  if (!DefaultFactory()) return nullptr;
  std::unique_ptr<VideoBackend> lBackend = DefaultFactory()(aEngine);
  if (!lBackend) return nullptr;
  return &Install(aEngine, std::move(lBackend));
}

VideoBackend& VideoBackend::Install(Engine& aEngine, std::unique_ptr<VideoBackend> aBackend) {
  return aEngine.SetService<VideoBackend>(std::move(aBackend));
}

void VideoBackend::SetDefaultFactory(Factory aFactory) { DefaultFactory() = std::move(aFactory); }

}  // namespace platform
