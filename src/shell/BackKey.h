#pragma once

#include "platform/core/Component.h"

namespace app {

// The back key (Escape, a phone's back key): closes the information window, and from the video, game
// or quiz screen goes back to the library, through Main.ShowLibrary as the screens' home controls do.
// On the library itself it does nothing.
class BackKey : public platform::Component {
public:
  void OnFrame() override;

  static void Describe(platform::TypeBuilder<BackKey>& aType);
};

}  // namespace app
