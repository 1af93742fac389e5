/*
 * Holds the run-time descriptions of classes, through which other code finds fields and operations
 * by name and creates or clones components. The registry owns one TypeInfo per C++ type and
 * indexes it by type; component classes are indexed by name as well. Lookups that find nothing
 * return null.
 */
#include "platform/core/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace platform {

const FieldInfo* TypeInfo::FindField(std::string_view aName) const {
  for (const FieldInfo& lField : mFields) {
    if (lField.mName == aName) return &lField;
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view aName) const {
  for (const OperationInfo& lOperation : mOperations) {
    if (lOperation.mName == aName) return &lOperation;
  }
  return nullptr;
}

// A type registered without a create function yields null, as Clone does without a clone function.
std::unique_ptr<Component> TypeInfo::Create() const { return mCreate ? mCreate() : nullptr; }

std::unique_ptr<Component> TypeInfo::Clone(const Component& aSource) const {
  return mClone ? mClone(aSource) : nullptr;
}

void TypeInfo::Remap(void* aObject, const CloneMap& aMap) const {
  // aObject comes as a bare pointer and is not checked here, so it must be an instance of the
  // class described.
  for (const FieldInfo& lField : mFields) lField.mRemap(aObject, aMap);
}

TypeRegistry& TypeRegistry::Get() {
  // Built on the first call, so registrations made while other files' static objects are being
  // initialised already find it.
  static TypeRegistry lRegistry;
  return lRegistry;
}

TypeInfo& TypeRegistry::Add(std::string aName, std::type_index aType, TypeInfo::Kind aKind) {
  auto lExisting = mByType.find(aType);
  // Adding a type again returns the first description and ignores the new name and kind.
  if (lExisting != mByType.end()) return *lExisting->second;
  auto lInfo = std::unique_ptr<TypeInfo>(new TypeInfo(aType));
  lInfo->mName = std::move(aName);
  lInfo->mKind = aKind;
  // The maps keep plain pointers; these stay valid as mTypes grows, since it moves only the
  // unique_ptrs.
  TypeInfo* lRaw = lInfo.get();
  mTypes.push_back(std::move(lInfo));
  mByType[aType] = lRaw;
  // Other kinds never enter mByName, so they can be found by type only. A component class whose
  // name is taken also remains findable by type.
  if (aKind == TypeInfo::Kind::Component) {
    // Scene files name component classes: a second class under a taken name would be unreachable.
    if (!mByName.emplace(lRaw->mName, lRaw).second) {
      Log::Error("TypeRegistry.Add(): two component classes are named \"" + lRaw->mName + "\"; scene files get the first");
    }
  }
  return *lRaw;
}

const TypeInfo* TypeRegistry::Find(std::string_view aName) const {
  auto lIt = mByName.find(std::string(aName));
  return lIt == mByName.end() ? nullptr : lIt->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index aType) const {
  auto lIt = mByType.find(aType);
  return lIt == mByType.end() ? nullptr : lIt->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> lResult;
  for (const auto& lType : mTypes) lResult.push_back(lType.get());
  return lResult;
}

std::string ReadableTypeName(const std::type_info& aType) {
  int lStatus = 0;
  char* lDemangled = abi::__cxa_demangle(aType.name(), nullptr, nullptr, &lStatus);
  std::string lName = lStatus == 0 && lDemangled != nullptr ? lDemangled : aType.name();
  // __cxa_demangle allocates its result with malloc and leaves freeing to the caller; freeing null
  // after a failure does nothing.
  std::free(lDemangled);
  // Without namespaces: "app::QuestionData" reads "QuestionData".
  const std::size_t lColon = lName.rfind("::");
  // Template names stay whole: cutting "std::vector<app::Item>" after its last "::" would leave
  // "Item>".
  if (lColon != std::string::npos && lName.find('<') == std::string::npos) lName = lName.substr(lColon + 2);
  return lName;
}

}  // namespace platform
