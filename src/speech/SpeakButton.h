#pragma once

#include "platform/core/Component.h"

namespace app {

// A speaker button: a tap reads again the text of the nearest Speaker on its own object or among its
// parents (the panel's SpeakText, the quiz's question and answers; a tile that says its own name).
// Sits on an object with a Button (or a Toggle, read at each change); the template
// scenes/speaker_button.json is one, placed where it is needed.
class SpeakButton : public platform::Component {
public:
  void OnCreate() override;

  void Speak();

  static void Describe(platform::TypeBuilder<SpeakButton>& aType);
};

}  // namespace app
