/*
 * Checks one scene's content and collects its faults as text instead of stopping at the first.
 * Problems puts the id through IsSceneId, then asks each picture for its own problems and prefixes
 * them with the picture's place in the list.
 */
#include "catalogue/StoryboardScene.h"

#include "platform/scene/Describe.h"
#include "platform/scene/MathCodecs.h"

namespace app {

bool StoryboardScene::IsSceneId(const std::string& aId) {
  if (aId.empty() || aId.front() == '-' || aId.back() == '-') return false;
  char lLast = 0;
  for (char lChar : aId) {
    const bool lWord = (lChar >= 'a' && lChar <= 'z') || (lChar >= '0' && lChar <= '9');
    // lLast is the previous character, so a second dash in a row fails: "a-b" passes, "a--b" is
    // refused at its second dash.
    if (!lWord && !(lChar == '-' && lLast != '-')) return false;
    lLast = lChar;
  }
  return true;
}

std::vector<std::string> StoryboardScene::Problems() const {
  std::vector<std::string> lProblems;
  if (!IsSceneId(mId)) lProblems.push_back("/mId: \"" + mId + "\" is not lowercase letters, digits and dashes");
  if (mCaption.empty()) lProblems.push_back("/mCaption: missing");
  if (mNarration.empty()) lProblems.push_back("/mNarration: missing");
  if (mPictures.size() < kMinPictures || mPictures.size() > kMaxPictures) {
    lProblems.push_back("/mPictures: " + std::to_string(mPictures.size()) + " pictures, " + std::to_string(kMinPictures) +
                        " to " + std::to_string(kMaxPictures) + " wanted");
  }
  for (std::size_t lIndex = 0; lIndex < mPictures.size(); ++lIndex) {
    for (const std::string& lProblem : mPictures[lIndex].Problems()) {
      // Joined with no separator, so the picture's text must itself begin with a slash for the
      // result to be a path.
      lProblems.push_back("/mPictures/" + std::to_string(lIndex) + lProblem);
    }
  }
  return lProblems;
}

void StoryboardScene::Describe(platform::TypeBuilder<StoryboardScene>& aType) {
  MT_FIELD(aType, mId);
  MT_FIELD(aType, mCaption);
  MT_FIELD(aType, mNarration);
  MT_FIELD(aType, mBackground);
  MT_FIELD(aType, mPictures);
}

}  // namespace app
