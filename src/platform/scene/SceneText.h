#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/TypeInfo.h"

namespace platform {

class Component;
class SceneObject;

// Compact JSON text of values as a scene file writes them: what `--check-scene FILE --tree` prints,
// so that a content author can read a loaded scene back in the form the files use.
namespace scene_text {
void AppendString(std::string& aOut, std::string_view aText);
void AppendNumber(std::string& aOut, double aValue);
void AppendNumber(std::string& aOut, float aValue);
void AppendInteger(std::string& aOut, std::int64_t aValue);
void AppendBool(std::string& aOut, bool aValue);
// A reference: "/Root/Child", or "/Root/Child:Type" ("#N" when not the object's first of the type);
// null when the target is gone.
void AppendReference(std::string& aOut, const SceneObject* aObject);
void AppendReference(std::string& aOut, const Component* aComponent);
void AppendArgument(std::string& aOut, const OperationArgument& aArgument);
// {"f": value, ...} of every described field of aObject.
void AppendFields(std::string& aOut, const TypeInfo& aType, const void* aObject);
// One line of the tree: the object's path, a space, its components as a JSON list.
std::string ObjectLine(const SceneObject& aObject);
}  // namespace scene_text

}  // namespace platform
