#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
}

namespace app {

// The back key (Escape, a phone's back key) presses the first of mHomeControls that shows and can be
// pressed (each screen's home control, the information window's close), so that going back sounds
// and tidies up as a tap on that control does (the quiz's stops its music and ticking). Where none
// shows, it closes the information window, and from the video, game or quiz screen goes back to
// the library, through Main.ShowLibrary; on the library itself it does nothing.
class BackKey : public platform::Component {
public:
  std::vector<platform::Ref<platform::Button>> mHomeControls;

  void OnFrame() override;

  static void Describe(platform::TypeBuilder<BackKey>& aType);
};

}  // namespace app
