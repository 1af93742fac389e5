#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/LoadedScene.h"
#include "platform/scene/TypeBuilder.h"

namespace platform {

// Reads a content file that holds one described record rather than a scene (a storyboard): its
// fields by their field names, with the scene files' strictness (unknown fields, wrong types, keys
// given twice), each problem named by aName (the file as people know it) and its JSON path. Fields
// that need a scene (references, assets, templates, scene events) are refused.
class RecordFile {
public:
  static bool Read(const std::filesystem::path& aFile, const std::string& aName, const TypeInfo& aType, void* aRecord,
                   std::vector<SceneError>& aErrors);

  // aOut holds what was read (a record with errors is partly read); false when aErrors got any.
  template <class T>
  static bool Read(const std::filesystem::path& aFile, const std::string& aName, T& aOut, std::vector<SceneError>& aErrors) {
    return Read(aFile, aName, RecordType<T>(), &aOut, aErrors);
  }
};

}  // namespace platform
