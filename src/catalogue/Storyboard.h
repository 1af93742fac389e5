#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/StoryboardScene.h"
#include "platform/core/Described.h"
#include "platform/core/LoadedScene.h"

namespace app {

// An episode's lesson, content/storyboards/E01.json …: the scenes its video is made of, in order.
class Storyboard {
public:
  std::string mEpisode;  // "E02", as in the library
  std::string mTitle;    // the episode's name, as in the library
  std::vector<StoryboardScene> mScenes;

  // Reads aFile (named aName in errors, "content/storyboards/E02.json") into aOut and checks what
  // a video needs of it: an episode, scenes with unique ids, 2 to 6 pictures each, each exactly one
  // of an emoji, a coin or a note of ours, placed and timed by fractions. False with every problem,
  // by its JSON path, in aErrors.
  static bool Load(const std::filesystem::path& aFile, const std::string& aName, Storyboard& aOut,
                   std::vector<platform::SceneError>& aErrors);

  // The scene of that id, or null.
  const StoryboardScene* FindScene(const std::string& aId) const;

  static void Describe(platform::TypeBuilder<Storyboard>& aType);
};

}  // namespace app
