/*
 * Builds the run-time description of a class from member pointers, so that fields and operations
 * can be reached by name without knowing the type. RegisterComponent and RecordType add a TypeInfo
 * to the registry and pass a TypeBuilder for it to the class's Describe, which fills it through
 * chained calls. The stored lambdas take untyped pointers and cast them back to the class, so
 * callers must pair a description with an object of its type.
 */
#pragma once

// Declares what a component or record class is to the scene loader, scene events and scheduled
// calls, once, in the class's .cpp (see Describe.h for an example).

#include <string>
#include <type_traits>
#include <typeindex>

#include "platform/scene/FieldCodec.h"

namespace platform {

// ---- the builder ------------------------------------------------------------------------------------

template <class T>
class TypeBuilder {
public:
  using Owner = T;

  explicit TypeBuilder(TypeInfo& aInfo) : mInfo(aInfo) {}

  // Declares a field read from scene files by its name.
  template <class M>
  TypeBuilder& Field(std::string aName, M T::*aMember) {
    FieldInfo lField;
    lField.mName = std::move(aName);
    lField.mTypeName = FieldCodec<M>::TypeName();
    // Only the member pointer is captured, so one description serves any number of objects.
    lField.mRead = [aMember](void* aObject, const SceneValue& aValue, LoadContext& aContext) {
      FieldCodec<M>::Read(aValue, Self(aObject).*aMember, aContext);
    };
    lField.mRemap = [aMember](void* aObject, const CloneMap& aMap) { FieldCodec<M>::Remap(Self(aObject).*aMember, aMap); };
    lField.mWrite = [aMember](const void* aObject, std::string& aOut) {
      // The const_cast is there because Self accepts only a non-const pointer.
      FieldCodec<M>::Write(Self(const_cast<void*>(aObject)).*aMember, aOut);
    };
    mInfo.mFields.push_back(std::move(lField));
    return *this;
  }

  // Declares an operation callable by name (scene events, scheduled calls).
  TypeBuilder& Operation(std::string aName, void (T::*aMethod)()) {
    static_assert(std::is_base_of_v<Component, T>, "only components have operations");
    OperationInfo lOperation;
    lOperation.mName = std::move(aName);
    // The cast is unchecked, so the target must really be a T. The argument is ignored.
    lOperation.mInvoke = [aMethod](Component& aTarget, const OperationArgument&) { (static_cast<T&>(aTarget).*aMethod)(); };
    lOperation.mReadArgument = [](const SceneValue& aValue, LoadContext& aContext, OperationArgument& aOut) {
      // Cleared first, so that no earlier argument survives, even when an error is reported.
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
    // Reference and const are dropped to choose the codec: a method taking const std::string& uses
    // the one for std::string.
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
    // Describes B into a temporary TypeInfo, then moves the entries over, so they land at the
    // point where Base is called in the chain. The moved lambdas still cast to B, which works
    // because a T contains a B.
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
    // Components arrive as a Component* turned into void*, so the cast must go back through
    // Component. With several base classes that part may not sit at the start of T, and a direct
    // cast to T would then give a wrong address. Records arrive as a plain T*.
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T&>(*static_cast<Component*>(aObject));
    } else {
      return *static_cast<T*>(aObject);
    }
  }

  // Not owned; the TypeInfo must outlive the builder.
  TypeInfo& mInfo;
};

// ---- registration -----------------------------------------------------------------------------------

template <class T>
unsigned HooksOf() {
  unsigned lHooks = 0;
  // The type of &T::OnFrame names the class that declares the method. If T merely inherits it from
  // Component, the types match and the bit stays clear; an override in T or in a class between
  // them sets it.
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
  // A class that cannot be copied is still registered, but its mClone is left unset.
  if constexpr (std::is_copy_constructible_v<T>) {
    lInfo.mClone = [](const Component& aSource) {
      // Copies as T, so the source must be exactly a T; anything a further derived class adds
      // would be cut off.
      return std::unique_ptr<Component>(new T(static_cast<const T&>(aSource)));
    };
  }
  // Describe is optional here; without it the type can be created but lists no fields or
  // operations.
  if constexpr (Described<T>) {
    TypeBuilder<T> lBuilder(lInfo);
    T::Describe(lBuilder);
  }
  // The result carries no information; it gives MT_COMPONENT a value to initialize a static with,
  // which makes the registration run.
  return true;
}

template <class T>
const TypeInfo& RecordType() {
  // The static registers the record on first use and returns the same entry afterwards. Describe
  // must not call RecordType for the same T, because re-entering this initialization is undefined.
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

// Declares a field under the member's own name: MT_FIELD(aType, mDelay).
#define MT_FIELD(aBuilder, aMember) \
  (aBuilder).Field(#aMember, &std::remove_reference_t<decltype(aBuilder)>::Owner::aMember)
