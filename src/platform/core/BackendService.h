#pragma once

#include <functional>
#include <memory>

#include "platform/core/Engine.h"

namespace platform {

// A service that a backend provides (the sound output, the video players): each engine has the one
// installed, else one made on first use by the default factory that the headless backend registers.
// T derives from BackendService<T>.
template <class T>
class BackendService : public Service {
public:
  using Factory = std::function<std::unique_ptr<T>(Engine& aEngine)>;

  // The current engine's service; null with no engine, or with none installed and no factory.
  static T* Get() {
    Engine* lEngine = Engine::Current();
    return lEngine == nullptr ? nullptr : Of(*lEngine);
  }
  static T* Of(Engine& aEngine) {
    if (T* lService = aEngine.GetService<T>()) return lService;
    if (!DefaultFactory()) return nullptr;
    std::unique_ptr<T> lService = DefaultFactory()(aEngine);
    if (!lService) return nullptr;
    return &Install(aEngine, std::move(lService));
  }
  // Installs aService as aEngine's (a window backend, at start-up).
  static T& Install(Engine& aEngine, std::unique_ptr<T> aService) { return aEngine.SetService<T>(std::move(aService)); }
  static void SetDefaultFactory(Factory aFactory) { DefaultFactory() = std::move(aFactory); }

private:
  static Factory& DefaultFactory() {
    static Factory lFactory;
    return lFactory;
  }
};

}  // namespace platform
