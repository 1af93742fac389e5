#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "speech/Speaker.h"

namespace platform {
class Text;
}

namespace app {

// Reads a panel's texts aloud when it is shown, and again when a speaker button on it is tapped:
// mText when it is set, else the texts of mLabels in order as they read at that moment (a label
// that code fills, like the game's description, is read as filled; a hidden label is skipped), else
// the text of the label on its own object.
//
//   {"type": "SpeakText", "mLabels": ["Title", "Text"]}
class SpeakText : public platform::Component, public Speaker, public SpokenTextSource {
public:
  std::string mText;
  std::vector<platform::Ref<platform::Text>> mLabels;
  bool mOnShown = true;  // read each time it is shown (else only by Speak and speaker buttons)
  // Read before the other texts that appear in the same frame (a card over a screen that opens with
  // it: the game's description before the game's own instructions).
  bool mFirst = false;
  // Lets what is being said end before it is read, instead of cutting it (the library's line after
  // the splash's words).
  bool mWaits = false;

  void OnShown() override;

  // Reads the texts now, cutting what was being said; all of them when its own object is hidden (a
  // button that moved its screen on when tapped).
  void Speak();
  void SpeakAgain() override { Speak(); }
  // What it reads: the texts as they stand now, but those of labels that are hidden (a button the
  // screen does not offer) unless aHiddenToo.
  std::vector<std::string> Texts(bool aHiddenToo = false) const;
  void ListSpokenTexts(std::vector<std::string>& aOut) const override;

  static void Describe(platform::TypeBuilder<SpeakText>& aType);
};

}  // namespace app
