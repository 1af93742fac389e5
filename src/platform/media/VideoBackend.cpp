/*
 * Holds the one process-wide reader that video probing goes through.
 */
#include "platform/media/VideoBackend.h"

namespace platform {
namespace {
// A function-local static is built on first use, so Set() works even during another file's static
// initialisation. Until then the function is empty, which Probe() reports as an error.
VideoProbe::Function& ProbeFunction() {
  static VideoProbe::Function lFunction;
  return lFunction;
}
}  // namespace

void VideoProbe::Set(Function aFunction) { ProbeFunction() = std::move(aFunction); }

bool VideoProbe::IsAvailable() { return static_cast<bool>(ProbeFunction()); }

bool VideoProbe::Probe(const std::filesystem::path& aFile, VideoInfo& aOut, std::string& aError) {
  if (!ProbeFunction()) {
    aError = "no video reader is available in this build";
    return false;
  }
  return ProbeFunction()(aFile, aOut, aError);
}


}  // namespace platform
