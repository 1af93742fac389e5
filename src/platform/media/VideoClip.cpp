/*
 * Loads video clips by probing the file's numbers, and registers that loader for the VideoClip
 * type during static initialisation, so that no explicit call is needed.
 */
#include "platform/media/VideoClip.h"

#include <typeindex>

namespace platform {
namespace {
struct Registration {
  Registration() {
    AssetLoaders::Register(std::type_index(typeid(VideoClip)), VideoClip::kAssetName,
                           [](const std::filesystem::path& aFile, std::string& aError) -> std::shared_ptr<Asset> {
                             return VideoClip::Load(aFile, aError);
                           });
  }
};
const Registration kRegistration;
}  // namespace

std::shared_ptr<VideoClip> VideoClip::Load(const std::filesystem::path& aFile, std::string& aError) {
  VideoInfo lInfo;
  // The clip is created only after the probe succeeds, so a failure leaves no half-filled clip;
  // aError is then the probe's own text.
  if (!VideoProbe::Probe(aFile, lInfo, aError)) return nullptr;
  auto lClip = std::make_shared<VideoClip>();
  lClip->mInfo = lInfo;
  lClip->SetSource(aFile.filename().string(), aFile);
  return lClip;
}

}  // namespace platform
