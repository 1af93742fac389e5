/*
 * Finds the audio device kept as a service of an engine and makes it on first use with a factory
 * shared by the whole process. The engine owns the installed device; the pointers given out do
 * not. Without a current engine, a factory or a device from it, the lookup gives null.
 */
#include "platform/AudioDevice.h"

namespace platform {
namespace {
AudioDevice::Factory& DefaultFactory() {
  // Built at the first call, so a factory can be set even while other static objects are still
  // being initialised.
  static AudioDevice::Factory lFactory;
  return lFactory;
}
}  // namespace

AudioDevice* AudioDevice::Get() {
  Engine* lEngine = Engine::Current();
  return lEngine == nullptr ? nullptr : Of(*lEngine);
}

AudioDevice* AudioDevice::Of(Engine& aEngine) {
  if (AudioDevice* lDevice = aEngine.GetService<AudioDevice>()) return lDevice;
  if (!DefaultFactory()) return nullptr;
  std::unique_ptr<AudioDevice> lDevice = DefaultFactory()(aEngine);
  // A null from the factory is not installed, so the next lookup asks the factory again.
  if (!lDevice) return nullptr;
  return &Install(aEngine, std::move(lDevice));
}

AudioDevice& AudioDevice::Install(Engine& aEngine, std::unique_ptr<AudioDevice> aDevice) {
  return aEngine.SetService<AudioDevice>(std::move(aDevice));
}

void AudioDevice::SetDefaultFactory(Factory aFactory) { DefaultFactory() = std::move(aFactory); }

}  // namespace platform
