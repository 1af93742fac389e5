#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace platform {

struct SceneError {
  std::string mFile;
  std::string mPath;  // JSON pointer within mFile
  std::string mMessage;
  // "file: /json/path: message"
  std::string ToString() const;
};

// A scene read from its file: detached object trees, ready for Engine::StartScene, or its errors.
struct LoadedScene {
  std::string mName;
  std::vector<std::unique_ptr<SceneObject>> mRoots;
  std::vector<std::shared_ptr<SceneObject>> mTemplates;  // detached trees that fields refer to
  std::vector<SceneError> mErrors;

  bool Ok() const { return mErrors.empty(); }
  std::string ErrorText() const;  // one error a line
};

}  // namespace platform
