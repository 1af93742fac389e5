#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <typeindex>

#include "platform/core/Engine.h"

namespace platform {

// Base of an engine's services (input, device, settings, the sound output, HTTP…): one of each type
// per engine, owned by it and gone with it, so nothing a test leaves behind reaches the next one.
class Service {
public:
  virtual ~Service() = default;
};

// A service the lookup can make by itself: from its engine when it takes one, else by default.
template <class T>
concept MadeOnFirstUse =
    std::derived_from<T, Service> && (std::constructible_from<T, Engine&> || std::default_initializable<T>);

// The one way to reach an engine's services. A service that is also a FrameSystem runs in the
// stages of every frame from the moment it is made or installed until its engine goes.
//
// There is no lookup without an engine: a component asks through GetEngine(), which is null while
// it is not in a running scene, and code that holds no engine has no service to reach.
class Services {
public:
  // aEngine's T, made on first use.
  template <MadeOnFirstUse T>
  static T& Get(Engine& aEngine) {
    if (Service* lFound = aEngine.FindService(typeid(T))) return static_cast<T&>(*lFound);
    std::unique_ptr<T> lService;
    if constexpr (std::constructible_from<T, Engine&>) {
      lService = std::make_unique<T>(aEngine);
    } else {
      lService = std::make_unique<T>();
    }
    return static_cast<T&>(aEngine.AddService(typeid(T), std::move(lService)));
  }

  // aEngine's T when it has one (a backend's, which no lookup can make); null without an engine.
  template <std::derived_from<Service> T>
  static T* Find(const Engine* aEngine) {
    return aEngine == nullptr ? nullptr : static_cast<T*>(aEngine->FindService(typeid(T)));
  }

  // Installs aService as aEngine's T in place of any it had: what a backend provides (the sound
  // output, the video players), or a service set up before first use (settings from flags).
  template <std::derived_from<Service> T>
  static T& Install(Engine& aEngine, std::type_identity_t<std::unique_ptr<T>> aService) {
    return static_cast<T&>(aEngine.AddService(typeid(T), std::move(aService)));
  }
};

}  // namespace platform
