/*
 * Turns scene errors into text, one line for each, with "(document)" standing in for an empty JSON
 * pointer.
 */
#include "platform/core/LoadedScene.h"

namespace platform {

std::string SceneError::ToString() const {
  return mFile + ": " + (mPath.empty() ? std::string("(document)") : mPath) + ": " + mMessage;
}

std::string LoadedScene::ErrorText() const {
  std::string lText;
  for (const SceneError& lError : mErrors) lText += lError.ToString() + "\n";
  return lText;
}

}  // namespace platform
