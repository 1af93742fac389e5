#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

class Asset;
class LoadContext;
class SceneValue;
class Component;
class SceneObject;
class TypeInfo;
template <class T>
bool RegisterComponent(const char* aName);

// Maps objects and components of a template to their clones while a tree is cloned, so that
// references inside the cloned tree point into the clone.
class CloneMap {
public:
  void Add(const Object* aSource, Object* aClone) { mMap[aSource] = aClone; }
  Object* Find(const Object* aSource) const {
    auto lIt = mMap.find(aSource);
    return lIt == mMap.end() ? nullptr : lIt->second;
  }

private:
  std::unordered_map<const Object*, Object*> mMap;
};

// ---- Argument of an operation called by name (scene events) ---------------------------------------
using OperationArgument = std::variant<std::monostate, bool, std::int64_t, double, std::string,
                                       Ref<SceneObject>, Ref<Component>, std::shared_ptr<Asset>>;

struct FieldInfo {
  std::string mName;
  std::string mTypeName;  // what a value must be, for messages: "a number", "a path to a Button"
  std::function<void(void* aObject, const SceneValue& aValue, LoadContext& aContext)> mRead;
  std::function<void(void* aObject, const CloneMap& aMap)> mRemap;
  // Appends the value as compact scene-file JSON.
  std::function<void(const void* aObject, std::string& aOut)> mWrite;
};

struct OperationInfo {
  std::string mName;
  bool mHasParameter = false;
  std::string mParameterTypeName;
  std::function<void(Component& aTarget, const OperationArgument& aArgument)> mInvoke;
  // Reads a scene-file argument into aOut; false after reporting an error.
  std::function<bool(const SceneValue& aValue, LoadContext& aContext, OperationArgument& aOut)> mReadArgument;
};

// Hooks a component class overrides; the frame loop walks only the components that have them.
enum HookBits : unsigned {
  kHookFrame = 1u << 0,
  kHookAfterFrame = 1u << 1,
};

// The self-description of one component or record class.
class TypeInfo {
public:
  enum class Kind { Component, Record };

  const std::string& Name() const { return mName; }
  Kind GetKind() const { return mKind; }
  const std::vector<FieldInfo>& Fields() const { return mFields; }
  const std::vector<OperationInfo>& Operations() const { return mOperations; }
  const FieldInfo* FindField(std::string_view aName) const;
  const OperationInfo* FindOperation(std::string_view aName) const;
  unsigned Hooks() const { return mHooks; }
  std::type_index CppType() const { return mCppType; }

  // Components only.
  std::unique_ptr<Component> Create() const;
  std::unique_ptr<Component> Clone(const Component& aSource) const;  // null when not copyable
  bool IsCopyable() const { return static_cast<bool>(mClone); }

  // Every reference held in aObject's fields that points into a cloned tree now points at the clone.
  void Remap(void* aObject, const CloneMap& aMap) const;

private:
  template <class T>
  friend class TypeBuilder;
  template <class T>
  friend bool RegisterComponent(const char* aName);
  friend class TypeRegistry;

  explicit TypeInfo(std::type_index aType) : mCppType(aType) {}

  std::string mName;
  Kind mKind = Kind::Component;
  std::vector<FieldInfo> mFields;
  std::vector<OperationInfo> mOperations;
  unsigned mHooks = 0;
  std::type_index mCppType;
  std::function<std::unique_ptr<Component>()> mCreate;
  std::function<std::unique_ptr<Component>(const Component&)> mClone;
};

class TypeRegistry {
public:
  static TypeRegistry& Get();

  const TypeInfo* Find(std::string_view aName) const;
  const TypeInfo* Find(std::type_index aType) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  std::vector<const TypeInfo*> All() const;

  // Used by the registration helpers below.
  TypeInfo& Add(std::string aName, std::type_index aType, TypeInfo::Kind aKind);

private:
  std::vector<std::unique_ptr<TypeInfo>> mTypes;
  std::unordered_map<std::string, TypeInfo*> mByName;
  std::unordered_map<std::type_index, TypeInfo*> mByType;
};

}  // namespace platform
