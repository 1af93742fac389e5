#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace platform {
class AudioClip;
}  // namespace platform

namespace app {

// A window that the app shows by making it active (the no-space and no-LAN windows) and that one of
// its buttons closes. It plays its sound each time it appears, so that a child looks up.
class Popup : public platform::Component {
public:
  std::shared_ptr<platform::AudioClip> mClipShown;

  void OnShown() override;
  // Makes the window's object inactive.
  void Close();

  static void Describe(platform::TypeBuilder<Popup>& aType);
};

}  // namespace app
