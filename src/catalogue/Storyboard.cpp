/*
 * Reads a storyboard through RecordFile, then checks its own fields, each scene's problems and the
 * uniqueness of scene ids. It goes on after a problem, so one call reports them all.
 */
#include "catalogue/Storyboard.h"

#include <set>

#include "platform/scene/Describe.h"
#include "platform/scene/RecordFile.h"

namespace app {

bool Storyboard::Load(const std::filesystem::path& aFile, const std::string& aName, Storyboard& aOut,
                      std::vector<platform::SceneError>& aErrors) {
  aOut = Storyboard();
  // The caller's list may already hold errors; only those added from here on make the load fail.
  const std::size_t lBefore = aErrors.size();
  if (!platform::RecordFile::Read(aFile, aName, aOut, aErrors)) return false;
  const auto lAdd = [&](std::string aPath, std::string aMessage) {
    aErrors.push_back({aName, std::move(aPath), std::move(aMessage)});
  };
  if (aOut.mEpisode.empty()) lAdd("/mEpisode", "missing");
  if (aOut.mTitle.empty()) lAdd("/mTitle", "missing");
  if (aOut.mScenes.empty()) lAdd("/mScenes", "no scenes");
  std::set<std::string> lIds;
  for (std::size_t lIndex = 0; lIndex < aOut.mScenes.size(); ++lIndex) {
    const StoryboardScene& lScene = aOut.mScenes[lIndex];
    const std::string lPath = "/mScenes/" + std::to_string(lIndex);
    for (const std::string& lProblem : lScene.Problems()) {
      // Splits a scene's text at the first ": ": "/mId: missing" in scene 2 becomes path
      // "/mScenes/2/mId" with message "missing". A text that starts with ": " concerns the scene
      // itself and adds nothing to the path.
      const std::size_t lColon = lProblem.find(": ");
      lAdd(lPath + lProblem.substr(0, lColon), lColon == std::string::npos ? lProblem : lProblem.substr(lColon + 2));
    }
    if (!lScene.mId.empty() && !lIds.insert(lScene.mId).second) {
      lAdd(lPath + "/mId", "\"" + lScene.mId + "\" is the id of an earlier scene");
    }
  }
  return aErrors.size() == lBefore;
}

// The pointer leads into mScenes, so it holds only until that vector is changed.
const StoryboardScene* Storyboard::FindScene(const std::string& aId) const {
  for (const StoryboardScene& lScene : mScenes) {
    if (lScene.mId == aId) return &lScene;
  }
  return nullptr;
}

void Storyboard::Describe(platform::TypeBuilder<Storyboard>& aType) {
  MT_FIELD(aType, mEpisode);
  MT_FIELD(aType, mTitle);
  MT_FIELD(aType, mScenes);
}

}  // namespace app
