#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/core/TypeInfo.h"
#include "platform/scene/SceneValue.h"

namespace platform {

// What a field reader may ask of the scene loader.
class LoadContext {
public:
  virtual ~LoadContext() = default;
  virtual void Error(const SceneValue& aAt, std::string aMessage) = 0;
  virtual std::size_t ErrorCount() const = 0;
  // Resolves aPath (relative to the object being read, or absolute from the scene's roots) once
  // the whole scene is built and hands the object to aBind, which returns "" or what was wrong.
  virtual void DeferReference(const SceneValue& aAt, std::string aPath,
                              std::function<std::string(SceneObject& aTarget, LoadContext& aContext)> aBind) = 0;
  virtual std::shared_ptr<Asset> LoadAsset(const SceneValue& aAt, const std::string& aFile,
                                           std::type_index aType) = 0;
  // A detached object tree built from a template of the scene or a template file.
  virtual std::shared_ptr<SceneObject> LoadTemplate(const SceneValue& aAt, const std::string& aName) = 0;
  // During DeferReference binds only: the object a path names, or null.
  virtual SceneObject* ResolvePath(const std::string& aPath) = 0;
};

// How one C++ type is read from a scene file and remapped when cloned: FieldCodec.h has the codecs
// of the basic types, enums, lists, records, references, assets and scene events.
template <class T>
struct FieldCodec;

}  // namespace platform
