#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {
class SceneObject;
}

namespace app {

// Every text a child reads in a set of loaded scenes, as the voices say them: what each
// SpokenTextSource component lists, and the words and numbers of every declared SpeechPattern.
// `moneytales --list-texts` prints it for the voice generator; nothing else keeps such a list.
class SpokenTextList {
public:
  struct Entry {
    std::string mFile;    // under the content folder ("voices/….ogg")
    std::string mSpoken;  // the words the voice says
  };

  // Each spoken form once, in the order first met (scene order, then the patterns).
  static std::vector<Entry> Of(const std::vector<const platform::SceneObject*>& aRoots);
};

}  // namespace app
