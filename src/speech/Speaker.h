#pragma once

#include <string>
#include <vector>

namespace app {

// A screen part that reads its text aloud, and reads it again when a speaker button below it in
// the scene is tapped (SpeakButton finds the nearest one among its parents).
class Speaker {
public:
  virtual ~Speaker() = default;
  virtual void SpeakAgain() = 0;
};

// A component that shows texts a child reads: `moneytales --list-texts` asks every component of
// the app's scenes that is one, and the voice files are made for what they list. List every text the
// component may say in play (a text shown only in code, say a question of the episode's quiz, is
// listed by the component that holds it).
class SpokenTextSource {
public:
  virtual ~SpokenTextSource() = default;
  virtual void ListSpokenTexts(std::vector<std::string>& aOut) const = 0;
};

}  // namespace app
