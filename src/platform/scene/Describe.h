#pragma once

// The self-description of component and record classes. A class declares, once, in its .cpp:
//
//   void SplashScreen::Describe(platform::TypeBuilder<SplashScreen>& aType) {
//     aType.Field("mDelay", &SplashScreen::mDelay);
//     aType.Operation("LoadMain", &SplashScreen::LoadMain);
//   }
//   MT_COMPONENT(SplashScreen)
//
// The scene loader, scene events and scheduled calls all use that description. Defaults are the
// class's own initialisers. Records (plain structs read as nested values) declare Describe the same
// way and need no registration.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/Asset.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/SceneEvent.h"

namespace platform {

template <class T>
class TypeBuilder;

std::string ReadableTypeName(const std::type_info& aType);

template <class T>
concept Described = requires(TypeBuilder<T>& aBuilder) { T::Describe(aBuilder); };

template <class T>
concept DescribedRecord = Described<T> && !std::is_base_of_v<Component, T>;

// Enums read by name when the enum's namespace declares `EnumNamesOf(E)` returning its names in
// value order (std::array<std::string_view, N>), and by number always.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E aValue) { EnumNamesOf(aValue); };

template <class T>
const TypeInfo& RecordType();

// ---- basic values -----------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
  static std::string TypeName() { return "true or false"; }
  static void Read(const SceneValue& aValue, bool& aOut, LoadContext& aContext) {
    if (!aValue.IsBool()) return aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
    aOut = aValue.AsBool();
  }
  static void Remap(bool&, const CloneMap&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string TypeName() {
    return std::is_same_v<T, std::int64_t> ? "a 64-bit integer" : "a " + std::to_string(8 * sizeof(T)) + "-bit integer";
  }
  static void Read(const SceneValue& aValue, T& aOut, LoadContext& aContext) {
    if (!aValue.IsInteger()) return aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
    const std::int64_t lValue = aValue.AsInteger();
    if (lValue < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (lValue > 0 && static_cast<std::uint64_t>(lValue) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
      return aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe() + " (out of range)");
    }
    aOut = static_cast<T>(lValue);
  }
  static void Remap(T&, const CloneMap&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string TypeName() { return "a number"; }
  static void Read(const SceneValue& aValue, T& aOut, LoadContext& aContext) {
    if (!aValue.IsNumber()) return aContext.Error(aValue, "expected a number, found " + aValue.Describe());
    aOut = static_cast<T>(aValue.AsDouble());
  }
  static void Remap(T&, const CloneMap&) {}
};

template <>
struct FieldCodec<std::string> {
  static std::string TypeName() { return "a string"; }
  static void Read(const SceneValue& aValue, std::string& aOut, LoadContext& aContext) {
    if (!aValue.IsString()) return aContext.Error(aValue, "expected a string, found " + aValue.Describe());
    aOut = aValue.AsString();
  }
  static void Remap(std::string&, const CloneMap&) {}
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string TypeName() {
    if constexpr (NamedEnum<E>) {
      std::string lText = "one of";
      const auto lNames = EnumNamesOf(E{});
      for (std::size_t lIndex = 0; lIndex < lNames.size(); ++lIndex) {
        lText += (lIndex == 0 ? " " : ", ");
        lText += lNames[lIndex];
      }
      return lText + " (or its number)";
    } else {
      return "a number of " + ReadableTypeName(typeid(E));
    }
  }
  static void Read(const SceneValue& aValue, E& aOut, LoadContext& aContext) {
    if (aValue.IsInteger()) {
      // A named enum's numbers are the positions of its names: any other number is no value of it.
      bool lKnown = true;
      if constexpr (NamedEnum<E>) {
        lKnown = aValue.AsInteger() >= 0 && static_cast<std::uint64_t>(aValue.AsInteger()) < EnumNamesOf(E{}).size();
      }
      if (lKnown) {
        aOut = static_cast<E>(aValue.AsInteger());
        return;
      }
    }
    if constexpr (NamedEnum<E>) {
      if (aValue.IsString()) {
        const auto lNames = EnumNamesOf(E{});
        const std::string lName = aValue.AsString();
        for (std::size_t lIndex = 0; lIndex < lNames.size(); ++lIndex) {
          if (lNames[lIndex] == lName) {
            aOut = static_cast<E>(lIndex);
            return;
          }
        }
      }
    }
    aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
  }
  static void Remap(E&, const CloneMap&) {}
};

// ---- lists ------------------------------------------------------------------------------------------

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string TypeName() { return "a list of " + FieldCodec<T>::TypeName(); }
  static void Read(const SceneValue& aValue, std::vector<T>& aOut, LoadContext& aContext) {
    if (!aValue.IsArray()) return aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
    // Sized first and read in place: references resolved later point at stable elements.
    aOut.clear();
    aOut.resize(aValue.Size());
    for (std::size_t lIndex = 0; lIndex < aOut.size(); ++lIndex) {
      if constexpr (std::is_same_v<T, bool>) {
        bool lItem = false;
        FieldCodec<bool>::Read(aValue.At(lIndex), lItem, aContext);
        aOut[lIndex] = lItem;
      } else {
        FieldCodec<T>::Read(aValue.At(lIndex), aOut[lIndex], aContext);
      }
    }
  }
  static void Remap(std::vector<T>& aList, const CloneMap& aMap) {
    if constexpr (!std::is_same_v<T, bool>) {
      for (T& lItem : aList) FieldCodec<T>::Remap(lItem, aMap);
    }
  }
};

// ---- records ----------------------------------------------------------------------------------------

void ReadRecordFields(const TypeInfo& aType, void* aRecord, const SceneValue& aValue, LoadContext& aContext);

template <class T>
struct FieldCodec<T, std::enable_if_t<DescribedRecord<T>>> {
  static std::string TypeName() { return "a " + RecordType<T>().Name() + " record"; }
  static void Read(const SceneValue& aValue, T& aOut, LoadContext& aContext) {
    ReadRecordFields(RecordType<T>(), &aOut, aValue, aContext);
  }
  static void Remap(T& aRecord, const CloneMap& aMap) { RecordType<T>().Remap(&aRecord, aMap); }
};

// Records shared by pointer: the scene owns them, everything else shares them.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<DescribedRecord<T>>> {
  static std::string TypeName() { return FieldCodec<T>::TypeName(); }
  static void Read(const SceneValue& aValue, std::shared_ptr<T>& aOut, LoadContext& aContext) {
    if (aValue.IsNull()) {
      aOut.reset();
      return;
    }
    aOut = std::make_shared<T>();
    FieldCodec<T>::Read(aValue, *aOut, aContext);
  }
  static void Remap(std::shared_ptr<T>&, const CloneMap&) {}
};

// ---- references -------------------------------------------------------------------------------------

// Splits "path:Type#N" into its parts; returns false on a malformed suffix.
bool SplitReference(const std::string& aText, std::string& aPath, std::string& aType, int& aIndex);
// The aIndex-th component of aObject that is a T and, when aTypeName is given, of that class.
Component* FindComponentForReference(SceneObject& aObject, const std::string& aTypeName, int aIndex,
                                     const std::function<bool(Component*)>& aIsT);

template <class T>
struct FieldCodec<Ref<T>> {
  static std::string TypeName() {
    if constexpr (std::is_same_v<T, SceneObject>) {
      return "a path to an object";
    } else {
      return "a path to an object with a " + Name();
    }
  }
  static std::string Name() {
    if constexpr (std::is_same_v<T, Component>) {
      return "component";
    } else if constexpr (std::is_base_of_v<Component, T>) {
      const TypeInfo* lType = TypeRegistry::Get().template Find<T>();
      return lType != nullptr ? lType->Name() : ReadableTypeName(typeid(T));
    } else {
      return ReadableTypeName(typeid(T));
    }
  }
  static void Read(const SceneValue& aValue, Ref<T>& aOut, LoadContext& aContext) {
    aOut.Reset();
    if (aValue.IsNull()) return;
    if constexpr (std::is_same_v<T, SceneObject>) {
      // A template: { "template": "Name" } gives a detached tree to clone.
      if (aValue.IsObject()) {
        auto lName = aValue.Get("template");
        if (lName && lName->IsString() && aValue.Size() == 1) {
          if (std::shared_ptr<SceneObject> lRoot = aContext.LoadTemplate(*lName, lName->AsString())) {
            aOut.Reset(lRoot.get());
          }
          return;
        }
      }
    }
    if (!aValue.IsString()) {
      return aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
    }
    std::string lPath;
    std::string lTypeName;
    int lIndex = 0;
    if (!SplitReference(aValue.AsString(), lPath, lTypeName, lIndex)) {
      return aContext.Error(aValue, "expected " + TypeName() + " (\"path\", \"path:Type\" or \"path:Type#N\"), found " +
                                        aValue.Describe());
    }
    Ref<T>* lTarget = &aOut;
    aContext.DeferReference(aValue, lPath, [lTarget, lTypeName, lIndex](SceneObject& aObject, LoadContext&) -> std::string {
      if constexpr (std::is_same_v<T, SceneObject>) {
        if (!lTypeName.empty()) return "a reference to an object takes no component type";
        lTarget->Reset(&aObject);
        return "";
      } else {
        Component* lFound = FindComponentForReference(aObject, lTypeName, lIndex, [](Component* aComponent) {
          return dynamic_cast<T*>(aComponent) != nullptr;
        });
        if (lFound == nullptr) {
          return "the object " + aObject.Path() + " has no " + (lTypeName.empty() ? Name() : lTypeName) +
                 (lIndex > 0 ? " #" + std::to_string(lIndex) : std::string());
        }
        lTarget->Reset(dynamic_cast<T*>(lFound));
        return "";
      }
    });
  }
  static void Remap(Ref<T>& aRef, const CloneMap& aMap) {
    if (!aRef) return;
    if (Object* lClone = aMap.Find(static_cast<const Object*>(aRef.Get()))) aRef.Reset(dynamic_cast<T*>(lClone));
  }
};

// ---- assets -----------------------------------------------------------------------------------------

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static std::string TypeName() { return std::string("the file name of ") + T::kAssetName; }
  static void Read(const SceneValue& aValue, std::shared_ptr<T>& aOut, LoadContext& aContext) {
    aOut.reset();
    if (aValue.IsNull()) return;
    if (!aValue.IsString()) return aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
    aOut = std::static_pointer_cast<T>(aContext.LoadAsset(aValue, aValue.AsString(), std::type_index(typeid(T))));
  }
  static void Remap(std::shared_ptr<T>&, const CloneMap&) {}
};

// ---- scene events -----------------------------------------------------------------------------------

void ReadSceneEvent(const SceneValue& aValue, SceneEvent& aOut, LoadContext& aContext);

template <>
struct FieldCodec<SceneEvent> {
  static std::string TypeName() { return "a list of listeners { \"target\", \"component\", \"operation\", \"argument\" }"; }
  static void Read(const SceneValue& aValue, SceneEvent& aOut, LoadContext& aContext) {
    ReadSceneEvent(aValue, aOut, aContext);
  }
  static void Remap(SceneEvent& aEvent, const CloneMap& aMap) {
    for (auto& lListener : aEvent.mListeners) FieldCodec<Ref<Component>>::Remap(lListener.mTarget, aMap);
  }
};

// ---- arguments of operations called from scene events --------------------------------------------

template <class P, class Enable = void>
struct ArgumentCodec;

template <class P>
struct ArgumentCodec<P, std::enable_if_t<std::is_same_v<P, bool> || std::is_arithmetic_v<P> || std::is_enum_v<P> ||
                                         std::is_same_v<P, std::string>>> {
  static std::string TypeName() { return FieldCodec<P>::TypeName(); }
  static bool Read(const SceneValue& aValue, LoadContext& aContext, OperationArgument& aOut) {
    P lValue{};
    const std::size_t lErrors = aContext.ErrorCount();
    FieldCodec<P>::Read(aValue, lValue, aContext);
    if (aContext.ErrorCount() != lErrors) return false;
    if constexpr (std::is_same_v<P, bool>) {
      aOut = lValue;
    } else if constexpr (std::is_integral_v<P> || std::is_enum_v<P>) {
      aOut = static_cast<std::int64_t>(lValue);
    } else if constexpr (std::is_floating_point_v<P>) {
      aOut = static_cast<double>(lValue);
    } else {
      aOut = lValue;
    }
    return true;
  }
  static P Get(const OperationArgument& aArgument) {
    if constexpr (std::is_same_v<P, bool>) {
      const bool* lValue = std::get_if<bool>(&aArgument);
      return lValue != nullptr && *lValue;
    } else if constexpr (std::is_integral_v<P> || std::is_enum_v<P>) {
      const std::int64_t* lValue = std::get_if<std::int64_t>(&aArgument);
      return static_cast<P>(lValue != nullptr ? *lValue : 0);
    } else if constexpr (std::is_floating_point_v<P>) {
      const double* lValue = std::get_if<double>(&aArgument);
      return static_cast<P>(lValue != nullptr ? *lValue : 0.0);
    } else {
      const std::string* lValue = std::get_if<std::string>(&aArgument);
      return lValue != nullptr ? *lValue : std::string();
    }
  }
};

// Objects and components by path, as pointers (null when the target is gone).
template <class P>
struct ArgumentCodec<P*, std::enable_if_t<std::is_same_v<P, SceneObject> || std::is_base_of_v<Component, P>>> {
  static std::string TypeName() { return FieldCodec<Ref<P>>::TypeName(); }
  static bool Read(const SceneValue& aValue, LoadContext& aContext, OperationArgument& aOut) {
    if (aValue.IsNull()) {
      aOut = std::monostate{};
      return true;
    }
    std::string lPath, lTypeName;
    int lIndex = 0;
    if (!aValue.IsString() || !SplitReference(aValue.AsString(), lPath, lTypeName, lIndex)) {
      aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
      return false;
    }
    SceneObject* lObject = aContext.ResolvePath(lPath);
    if (lObject == nullptr) {
      aContext.Error(aValue, "no object at the path \"" + lPath + "\"");
      return false;
    }
    if constexpr (std::is_same_v<P, SceneObject>) {
      aOut = Ref<SceneObject>(lObject);
    } else {
      Component* lFound = FindComponentForReference(*lObject, lTypeName, lIndex, [](Component* aComponent) {
        return dynamic_cast<P*>(aComponent) != nullptr;
      });
      if (lFound == nullptr) {
        aContext.Error(aValue, "the object " + lObject->Path() + " has no " + FieldCodec<Ref<P>>::Name());
        return false;
      }
      aOut = Ref<Component>(lFound);
    }
    return true;
  }
  static P* Get(const OperationArgument& aArgument) {
    if constexpr (std::is_same_v<P, SceneObject>) {
      const auto* lRef = std::get_if<Ref<SceneObject>>(&aArgument);
      return lRef != nullptr ? lRef->Get() : nullptr;
    } else {
      const auto* lRef = std::get_if<Ref<Component>>(&aArgument);
      return lRef != nullptr ? dynamic_cast<P*>(lRef->Get()) : nullptr;
    }
  }
};

template <class P>
struct ArgumentCodec<std::shared_ptr<P>, std::enable_if_t<std::is_base_of_v<Asset, P>>> {
  static std::string TypeName() { return FieldCodec<std::shared_ptr<P>>::TypeName(); }
  static bool Read(const SceneValue& aValue, LoadContext& aContext, OperationArgument& aOut) {
    if (aValue.IsNull()) {
      aOut = std::shared_ptr<Asset>();
      return true;
    }
    if (!aValue.IsString()) {
      aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
      return false;
    }
    std::shared_ptr<Asset> lAsset = aContext.LoadAsset(aValue, aValue.AsString(), std::type_index(typeid(P)));
    if (!lAsset) return false;
    aOut = lAsset;
    return true;
  }
  static std::shared_ptr<P> Get(const OperationArgument& aArgument) {
    const auto* lAsset = std::get_if<std::shared_ptr<Asset>>(&aArgument);
    return lAsset != nullptr ? std::dynamic_pointer_cast<P>(*lAsset) : nullptr;
  }
};

// ---- the builder ------------------------------------------------------------------------------------

template <class T>
class TypeBuilder {
public:
  explicit TypeBuilder(TypeInfo& aInfo) : mInfo(aInfo) {}

  // Declares a field read from scene files by its name.
  template <class M>
  TypeBuilder& Field(std::string aName, M T::*aMember) {
    FieldInfo lField;
    lField.mName = std::move(aName);
    lField.mTypeName = FieldCodec<M>::TypeName();
    lField.mRead = [aMember](void* aObject, const SceneValue& aValue, LoadContext& aContext) {
      FieldCodec<M>::Read(aValue, Self(aObject).*aMember, aContext);
    };
    lField.mRemap = [aMember](void* aObject, const CloneMap& aMap) { FieldCodec<M>::Remap(Self(aObject).*aMember, aMap); };
    mInfo.mFields.push_back(std::move(lField));
    return *this;
  }

  // Declares an operation callable by name (scene events, scheduled calls).
  TypeBuilder& Operation(std::string aName, void (T::*aMethod)()) {
    static_assert(std::is_base_of_v<Component, T>, "only components have operations");
    OperationInfo lOperation;
    lOperation.mName = std::move(aName);
    lOperation.mInvoke = [aMethod](Component& aTarget, const OperationArgument&) { (static_cast<T&>(aTarget).*aMethod)(); };
    lOperation.mReadArgument = [](const SceneValue& aValue, LoadContext& aContext, OperationArgument& aOut) {
      aOut = std::monostate{};
      if (aValue.IsNull()) return true;
      aContext.Error(aValue, "this operation takes no argument");
      return false;
    };
    mInfo.mOperations.push_back(std::move(lOperation));
    return *this;
  }
  template <class P>
  TypeBuilder& Operation(std::string aName, void (T::*aMethod)(P)) {
    static_assert(std::is_base_of_v<Component, T>, "only components have operations");
    using Plain = std::remove_cvref_t<P>;
    OperationInfo lOperation;
    lOperation.mName = std::move(aName);
    lOperation.mHasParameter = true;
    lOperation.mParameterTypeName = ArgumentCodec<Plain>::TypeName();
    lOperation.mInvoke = [aMethod](Component& aTarget, const OperationArgument& aArgument) {
      (static_cast<T&>(aTarget).*aMethod)(ArgumentCodec<Plain>::Get(aArgument));
    };
    lOperation.mReadArgument = &ArgumentCodec<Plain>::Read;
    mInfo.mOperations.push_back(std::move(lOperation));
    return *this;
  }

  // Includes the fields and operations of a described base class.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<Component, B> && std::is_base_of_v<B, T>);
    TypeInfo lBase(std::type_index(typeid(B)));
    TypeBuilder<B> lBuilder(lBase);
    B::Describe(lBuilder);
    for (auto& lField : lBase.mFields) mInfo.mFields.push_back(std::move(lField));
    for (auto& lOperation : lBase.mOperations) mInfo.mOperations.push_back(std::move(lOperation));
    return *this;
  }

private:
  template <class U>
  friend class TypeBuilder;

  static T& Self(void* aObject) {
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T&>(*static_cast<Component*>(aObject));
    } else {
      return *static_cast<T*>(aObject);
    }
  }

  TypeInfo& mInfo;
};

// ---- registration -----------------------------------------------------------------------------------

template <class T>
unsigned HooksOf() {
  unsigned lHooks = 0;
  if (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) lHooks |= kHookFrame;
  if (!std::is_same_v<decltype(&T::OnAfterFrame), void (Component::*)()>) lHooks |= kHookAfterFrame;
  return lHooks;
}

template <class T>
bool RegisterComponent(const char* aName) {
  static_assert(std::is_base_of_v<Component, T>);
  TypeInfo& lInfo = TypeRegistry::Get().Add(aName, std::type_index(typeid(T)), TypeInfo::Kind::Component);
  lInfo.mHooks = HooksOf<T>();
  lInfo.mCreate = [] { return std::unique_ptr<Component>(new T()); };
  if constexpr (std::is_copy_constructible_v<T>) {
    lInfo.mClone = [](const Component& aSource) {
      return std::unique_ptr<Component>(new T(static_cast<const T&>(aSource)));
    };
  }
  if constexpr (Described<T>) {
    TypeBuilder<T> lBuilder(lInfo);
    T::Describe(lBuilder);
  }
  return true;
}

template <class T>
const TypeInfo& RecordType() {
  static const TypeInfo* lInfo = [] {
    TypeInfo& lNew = TypeRegistry::Get().Add(ReadableTypeName(typeid(T)), std::type_index(typeid(T)), TypeInfo::Kind::Record);
    TypeBuilder<T> lBuilder(lNew);
    T::Describe(lBuilder);
    return &lNew;
  }();
  return *lInfo;
}

}  // namespace platform

// Registers a component class under its own name. Use once, in its .cpp, in the class's namespace.
#define MT_COMPONENT(Type) \
  [[maybe_unused]] static const bool kRegistered_##Type = ::platform::RegisterComponent<Type>(#Type);
