#pragma once

#include "platform/core/Component.h"

namespace app {

// Fits the UI scaling again whenever the screen changes size (a desktop window resized, a phone
// turned), by the rule Main fits it with at start: a window opened at one shape and resized to a
// much wider or shorter one is laid out as if it had opened so.
class FitOnResize : public platform::Component {
public:
  void OnFrame() override;

  static void Describe(platform::TypeBuilder<FitOnResize>& aType);

private:
  int mWidth = -1;  // the screen size fitted last (-1: none yet)
  int mHeight = -1;
};

}  // namespace app
