/*
 * Reads the parts of a scene file that are more than one plain value: records, reference texts and
 * the listener lists of events. A record's keys are matched to the fields of its type, and each
 * field then reads itself. A listener's target cannot be looked up while the scene is still being
 * built, so its form is checked at once and the search for its component waits in a function given
 * to DeferReference. Problems go to the context and reading goes on with the next key or entry, so
 * one load can report several.
 */
#include "platform/core/Component.h"
#include "platform/scene/Describe.h"

namespace platform {

// A field that the file does not name keeps the value aRecord already has. The field readers get
// the record untyped, so aRecord must point to an object of the type that aType describes.
void ReadRecordFields(const TypeInfo& aType, void* aRecord, const SceneValue& aValue, LoadContext& aContext) {
  if (!aValue.IsObject()) {
    aContext.Error(aValue, "expected a " + aType.Name() + " record { field: value, ... }, found " + aValue.Describe());
    return;
  }
  for (const std::string& lKey : aValue.Keys()) {
    const SceneValue lFieldValue = *aValue.Get(lKey);
    const FieldInfo* lField = aType.FindField(lKey);
    if (lField == nullptr) {
      aContext.Error(lFieldValue, "unknown field \"" + lKey + "\" of " + aType.Name());
      continue;
    }
    lField->mRead(aRecord, lFieldValue, aContext);
  }
}

namespace {
// Splits "path:Type#N" into its parts; false on a malformed suffix.
bool SplitReference(const std::string& aText, std::string& aPath, std::string& aType, int& aIndex) {
  // Without a suffix the type stays empty and the index 0. "Door/Hinge:Lamp#2" gives "Door/Hinge",
  // "Lamp" and 2, while "Door:#2" fails, because a number needs a type before it.
  aIndex = 0;
  aType.clear();
  const std::size_t lColon = aText.find(':');
  aPath = aText.substr(0, lColon);
  if (lColon == std::string::npos) return true;
  std::string lSuffix = aText.substr(lColon + 1);
  const std::size_t lHash = lSuffix.find('#');
  if (lHash != std::string::npos) {
    const std::string lNumber = lSuffix.substr(lHash + 1);
    // Digits only and at most four of them, so atoi below cannot meet a sign or overflow: 9999 is
    // the largest index.
    if (lNumber.empty() || lNumber.size() > 4 || lNumber.find_first_not_of("0123456789") != std::string::npos) return false;
    aIndex = std::atoi(lNumber.c_str());
    lSuffix = lSuffix.substr(0, lHash);
  }
  if (lSuffix.empty()) return false;
  aType = lSuffix;
  return true;
}

}  // namespace

// On false the error is already reported and the caller only has to stop; aOut may then be partly
// filled.
bool ReadReferenceText(const SceneValue& aValue, LoadContext& aContext, const std::string& aExpected, ReferenceText& aOut) {
  if (!aValue.IsString()) {
    aContext.Error(aValue, "expected " + aExpected + ", found " + aValue.Describe());
    return false;
  }
  if (!SplitReference(aValue.AsString(), aOut.mPath, aOut.mTypeName, aOut.mIndex)) {
    aContext.Error(aValue, "expected " + aExpected + " (\"path\", \"path:Type\" or \"path:Type#N\"), found " + aValue.Describe());
    return false;
  }
  return true;
}

// aIsT tests for the wanted C++ type, and a type name, if given, must match exactly as well.
// aIndex counts from 0 over the components that pass both tests: among A, B, B the name B with
// index 1 gives the third component, and index 2 gives null.
Component* FindComponentForReference(SceneObject& aObject, const std::string& aTypeName, int aIndex,
                                     const std::function<bool(Component*)>& aIsT) {
  int lSeen = 0;
  for (std::size_t lIndex = 0; lIndex < aObject.ComponentCount(); ++lIndex) {
    Component* lComponent = aObject.GetComponentAt(lIndex);
    if (!aIsT(lComponent)) continue;
    if (!aTypeName.empty() && lComponent->TypeName() != aTypeName) continue;
    if (lSeen++ == aIndex) return lComponent;
  }
  return nullptr;
}

void ReadSceneEvent(const SceneValue& aValue, SceneEvent& aOut, LoadContext& aContext) {
  aOut.mListeners.clear();
  if (!aValue.IsArray()) {
    aContext.Error(aValue, "expected a list of listeners, found " + aValue.Describe());
    return;
  }
  // Sized once, before the first entry is read: the deferred functions keep pointers to the
  // entries, which later growth of the list would leave dangling. For the same reason aOut has to
  // stay in place until the references are resolved. An entry refused below stays in the list
  // without an operation, and Invoke skips it.
  aOut.mListeners.resize(aValue.Size());
  for (std::size_t lIndex = 0; lIndex < aValue.Size(); ++lIndex) {
    const SceneValue lItem = aValue.At(lIndex);
    if (!lItem.IsObject()) {
      aContext.Error(lItem, "expected a listener { \"target\", \"operation\" }, found " + lItem.Describe());
      continue;
    }
    // An unknown key does not end the entry, so its other problems are reported too.
    for (const std::string& lKey : lItem.Keys()) {
      if (lKey != "target" && lKey != "component" && lKey != "operation" && lKey != "argument") {
        aContext.Error(*lItem.Get(lKey), "unknown key \"" + lKey + "\" of a listener (target, component, operation, argument)");
      }
    }
    auto lTarget = lItem.Get("target");
    auto lOperation = lItem.Get("operation");
    auto lComponentName = lItem.Get("component");
    if (!lTarget || !lTarget->IsString()) {
      aContext.Error(lTarget ? *lTarget : lItem, "expected \"target\": a path to an object");
      continue;
    }
    if (!lOperation || !lOperation->IsString()) {
      aContext.Error(lOperation ? *lOperation : lItem, "expected \"operation\": the name of an operation");
      continue;
    }
    if (lComponentName && !lComponentName->IsString()) {
      aContext.Error(*lComponentName, "expected \"component\": the name of a component type");
      continue;
    }
    const std::string lOperationName = lOperation->AsString();
    const std::string lTypeName = lComponentName ? lComponentName->AsString() : std::string();
    std::optional<SceneValue> lArgument = lItem.Get("argument");
    SceneEvent::Listener* lListener = &aOut.mListeners[lIndex];
    const SceneValue lOperationValue = *lOperation;
    const std::string lValueType = aOut.ValueType();
    // The function runs after this method has returned, so it holds copies of the names, the
    // argument and the value type; only the listener is held by pointer.
    aContext.DeferReference(
        *lTarget, lTarget->AsString(),
        [lListener, lOperationName, lTypeName, lArgument, lOperationValue, lValueType](SceneObject& aObject,
                                                                                      LoadContext& aInner) -> std::string {
          // The first component of the object (of the named type, if given) with that operation.
          Component* lFound = nullptr;
          const OperationInfo* lInfo = nullptr;
          bool lTypeSeen = false;
          for (std::size_t lIndex = 0; lIndex < aObject.ComponentCount() && lFound == nullptr; ++lIndex) {
            Component* lComponent = aObject.GetComponentAt(lIndex);
            if (!lTypeName.empty() && lComponent->TypeName() != lTypeName) continue;
            lTypeSeen = true;
            if (const OperationInfo* lCandidate = lComponent->GetType().FindOperation(lOperationName)) {
              lFound = lComponent;
              lInfo = lCandidate;
            }
          }
          if (lFound == nullptr) {
            // lTypeSeen separates two mistakes: the object lacks the named component, or it has
            // one that lacks the operation.
            if (!lTypeName.empty() && !lTypeSeen) return "the object " + aObject.Path() + " has no " + lTypeName;
            return "no operation \"" + lOperationName + "\" on " +
                   (lTypeName.empty() ? "any component of " + aObject.Path() : lTypeName + " of " + aObject.Path());
          }
          // An entry without an argument suits an operation with a parameter only if the event
          // passes a value of that very type name. The listener is then marked to take the value
          // given to Invoke.
          if (lInfo->mHasParameter && !lArgument) {
            if (!lValueType.empty() && lInfo->mParameterTypeName == lValueType) {
              lListener->mTarget = lFound;
              lListener->mOperation = lInfo;
              lListener->mTakesValue = true;
              return "";
            }
            // Reported here, at the operation's place in the file, with "" returned: a returned
            // text would be reported at the target instead.
            aInner.Error(lOperationValue, "the operation \"" + lOperationName + "\" needs an \"argument\": " +
                                              lInfo->mParameterTypeName +
                                              (lValueType.empty() ? std::string() : " (this event passes " + lValueType + ")"));
            return "";
          }
          OperationArgument lValue;
          // The argument's reader gets the context for its own errors, so a failure returns "" and
          // leaves the listener unbound.
          if (lArgument && !lInfo->mReadArgument(*lArgument, aInner, lValue)) return "";
          lListener->mTarget = lFound;
          lListener->mOperation = lInfo;
          lListener->mArgument = std::move(lValue);
          return "";
        });
  }
}

}  // namespace platform
