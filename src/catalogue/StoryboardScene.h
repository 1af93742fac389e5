#pragma once

#include <string>
#include <vector>

#include "catalogue/StoryboardPicture.h"
#include "platform/core/Described.h"
#include "platform/core/Math.h"

namespace app {

// One scene of a lesson: a caption on screen, what the narrator says (the scene lasts as long as
// that, plus a pause), a background colour and the pictures. A quiz question names its mId.
class StoryboardScene {
public:
  static constexpr std::size_t kMinPictures = 2;
  static constexpr std::size_t kMaxPictures = 6;

  std::string mId;
  std::string mCaption;
  std::string mNarration;
  platform::Color mBackground{1.0f, 0.957f, 0.839f, 1.0f};  // #FFF4D6, a warm paper
  std::vector<StoryboardPicture> mPictures;

  // lowercase letters, digits and dashes between them: "two-sides"
  static bool IsSceneId(const std::string& aId);
  // What is wrong with it, each beginning with the JSON path below the scene ("/mPictures/1/mCoin: …").
  std::vector<std::string> Problems() const;

  static void Describe(platform::TypeBuilder<StoryboardScene>& aType);
};

}  // namespace app
