/*
 * Turns scene values into C++ values and back, with the codec picked at compile time from the
 * type. Field codecs read a value, write it as text, remap it after cloning and word its type for
 * error messages; lists, records and references build on the codecs of what they hold. Failures
 * are reported to the LoadContext and reading goes on, so one list can report several bad items.
 * References in fields are resolved later through DeferReference, which is given the field's
 * address, so the field must not move until then. Operation arguments use a second family, which
 * stores into an OperationArgument and takes the value out again as the parameter's type.
 */
#pragma once

// How each C++ type of a field or an operation argument is read from a scene file and remapped when
// its object is cloned. Basic values, enums, lists, records, references, assets and scene events
// have codecs here; other headers add theirs (MathCodecs.h, AnimationClip.h).

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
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
#include "platform/scene/SceneText.h"

namespace platform {

std::string ReadableTypeName(const std::type_info& aType);

// Met by a class whose Describe is static and accepts a TypeBuilder of that same class; it is
// called without an object.
template <class T>
concept Described = requires(TypeBuilder<T>& aBuilder) { T::Describe(aBuilder); };

// Components have a Describe too, but are left out so that the record codec does not take one as a
// nested value; fields point at components through Ref.
template <class T>
concept DescribedRecord = Described<T> && !std::is_base_of_v<Component, T>;

// Enums read by name when the enum's namespace declares `EnumNamesOf(E)` returning its names in
// value order (std::array<std::string_view, N>), and by number always.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E aValue) { EnumNamesOf(aValue); };

// This concept and DescribedRecord each select a codec for std::shared_ptr<T>. A class meeting
// both would make that choice ambiguous and fail to compile, so an asset class must not also be a
// described record.
template <class T>
concept AssetType = std::is_base_of_v<Asset, T>;

template <class T>
const TypeInfo& RecordType();


// ---- basic values -----------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
  static std::string TypeName() { return "true or false"; }
  static void Read(const SceneValue& aValue, bool& aOut, LoadContext& aContext) {
    // Error returns nothing, so it can be reported and returned in one statement. aOut is not
    // touched on this path: a field keeps the default from its class's initialiser. The number,
    // string and enum codecs do the same.
    if (!aValue.IsBool()) return aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
    aOut = aValue.AsBool();
  }
  // A plain value holds no pointer into the object tree, so there is nothing to redirect in a
  // clone.
  static void Remap(bool&, const CloneMap&) {}
  static void Write(bool aValue, std::string& aOut) { scene_text::AppendBool(aOut, aValue); }
};

template <class T>
  requires std::is_integral_v<T> && (!std::is_same_v<T, bool>)
struct FieldCodec<T> {
  static std::string TypeName() {
    return std::is_same_v<T, std::int64_t> ? "a 64-bit integer" : "a " + std::to_string(8 * sizeof(T)) + "-bit integer";
  }
  static void Read(const SceneValue& aValue, T& aOut, LoadContext& aContext) {
    if (!aValue.IsInteger()) return aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
    const std::int64_t lValue = aValue.AsInteger();
    // The upper bound is compared as unsigned so that the maximum of a 64-bit unsigned T fits. The
    // test for a positive value must come with it, since -1 turned unsigned would exceed every
    // maximum. For std::uint8_t, -1 fails the first half (below 0), 300 fails the second (above
    // 255) and 255 passes.
    if (lValue < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (lValue > 0 && static_cast<std::uint64_t>(lValue) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
      return aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe() + " (out of range)");
    }
    aOut = static_cast<T>(lValue);
  }
  static void Remap(T&, const CloneMap&) {}
  static void Write(T aValue, std::string& aOut) { scene_text::AppendInteger(aOut, static_cast<std::int64_t>(aValue)); }
};

template <std::floating_point T>
struct FieldCodec<T> {
  static std::string TypeName() { return "a number"; }
  static void Read(const SceneValue& aValue, T& aOut, LoadContext& aContext) {
    if (!aValue.IsNumber()) return aContext.Error(aValue, "expected a number, found " + aValue.Describe());
    // Narrowed without a range or precision check: a float field keeps only what a float can hold.
    aOut = static_cast<T>(aValue.AsDouble());
  }
  static void Remap(T&, const CloneMap&) {}
  static void Write(T aValue, std::string& aOut) { scene_text::AppendNumber(aOut, aValue); }
};

template <>
struct FieldCodec<std::string> {
  static std::string TypeName() { return "a string"; }
  static void Read(const SceneValue& aValue, std::string& aOut, LoadContext& aContext) {
    if (!aValue.IsString()) return aContext.Error(aValue, "expected a string, found " + aValue.Describe());
    aOut = aValue.AsString();
  }
  static void Remap(std::string&, const CloneMap&) {}
  static void Write(const std::string& aValue, std::string& aOut) { scene_text::AppendString(aOut, aValue); }
};

template <class E>
  requires std::is_enum_v<E>
struct FieldCodec<E> {
  // For names "Left" and "Right" this gives "one of Left, Right (or its number)". Without
  // EnumNamesOf only the enum's type name can be told.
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
        // The sign is tested before the cast, as a negative number would become a huge unsigned
        // one. With two names, 0 and 1 are known and 2 is not. An enum without names skips this
        // test and accepts any integer.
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
            // The position is the value, so an enum with names must count up from 0 without gaps,
            // in the order of EnumNamesOf. The comparison is exact, case included.
            aOut = static_cast<E>(lIndex);
            return;
          }
        }
      }
    }
    // Reached by an unknown number, an unknown name and any other kind of value alike, which is
    // why both branches above return as soon as they succeed.
    aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
  }
  static void Remap(E&, const CloneMap&) {}
  static void Write(E aValue, std::string& aOut) {
    if constexpr (NamedEnum<E>) {
      const auto lNames = EnumNamesOf(E{});
      // A negative value wraps to a huge index here, fails the bound below and is written as its
      // number, like any value past the last name.
      const auto lIndex = static_cast<std::uint64_t>(aValue);
      if (lIndex < lNames.size()) return scene_text::AppendString(aOut, lNames[lIndex]);
    }
    scene_text::AppendInteger(aOut, static_cast<std::int64_t>(aValue));
  }
};

// ---- lists ------------------------------------------------------------------------------------------

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string TypeName() { return "a list of " + FieldCodec<T>::TypeName(); }
  static void Read(const SceneValue& aValue, std::vector<T>& aOut, LoadContext& aContext) {
    // Anything but an array is refused before the clear, so the list keeps its default contents
    // then; an array replaces them entirely, and an empty one leaves the list empty.
    if (!aValue.IsArray()) return aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
    // Sized first and read in place: references resolved later point at stable elements.
    aOut.clear();
    // Elements start as default values. One that fails to read keeps its default and its place, so
    // the later items do not shift.
    aOut.resize(aValue.Size());
    for (std::size_t lIndex = 0; lIndex < aOut.size(); ++lIndex) {
      // std::vector<bool> packs its items and hands out proxies, which cannot bind to the bool&
      // that Read takes; hence the local variable.
      if constexpr (std::is_same_v<T, bool>) {
        bool lItem = false;
        FieldCodec<bool>::Read(aValue.At(lIndex), lItem, aContext);
        aOut[lIndex] = lItem;
      } else {
        FieldCodec<T>::Read(aValue.At(lIndex), aOut[lIndex], aContext);
      }
    }
  }
  static void Write(const std::vector<T>& aList, std::string& aOut) {
    aOut += '[';
    for (std::size_t lIndex = 0; lIndex < aList.size(); ++lIndex) {
      // The separator goes before each item but the first, giving "[1, 2, 3]", and "[]" for an
      // empty list.
      if (lIndex > 0) aOut += ", ";
      if constexpr (std::is_same_v<T, bool>) {
        FieldCodec<bool>::Write(aList[lIndex], aOut);
      } else {
        FieldCodec<T>::Write(aList[lIndex], aOut);
      }
    }
    aOut += ']';
  }
  static void Remap(std::vector<T>& aList, const CloneMap& aMap) {
    // The packed bools cannot be walked by reference, and have nothing to remap anyway.
    if constexpr (!std::is_same_v<T, bool>) {
      for (T& lItem : aList) FieldCodec<T>::Remap(lItem, aMap);
    }
  }
};

// ---- records ----------------------------------------------------------------------------------------

void ReadRecordFields(const TypeInfo& aType, void* aRecord, const SceneValue& aValue, LoadContext& aContext);

template <DescribedRecord T>
struct FieldCodec<T> {
  static std::string TypeName() { return "a " + RecordType<T>().Name() + " record"; }
  static void Read(const SceneValue& aValue, T& aOut, LoadContext& aContext) {
    // The record goes on as an untyped pointer, so the description passed with it must be that of
    // exactly this T.
    ReadRecordFields(RecordType<T>(), &aOut, aValue, aContext);
  }
  // The description walks the record on this codec's behalf, so references nested in a record held
  // by value can follow the clone.
  static void Remap(T& aRecord, const CloneMap& aMap) { RecordType<T>().Remap(&aRecord, aMap); }
  static void Write(const T& aRecord, std::string& aOut) { scene_text::AppendFields(aOut, RecordType<T>(), &aRecord); }
};

// Records shared by pointer: the scene owns them, everything else shares them.
template <DescribedRecord T>
struct FieldCodec<std::shared_ptr<T>> {
  static std::string TypeName() { return FieldCodec<T>::TypeName(); }
  static void Read(const SceneValue& aValue, std::shared_ptr<T>& aOut, LoadContext& aContext) {
    if (aValue.IsNull()) {
      aOut.reset();
      return;
    }
    // A new record is made for each read, never written into one that others may already share. It
    // stays set even if some of its fields fail to read.
    aOut = std::make_shared<T>();
    FieldCodec<T>::Read(aValue, *aOut, aContext);
  }
  // Left alone on purpose: the record is shared, so redirecting a reference inside it for one
  // clone would change it for every other holder.
  static void Remap(std::shared_ptr<T>&, const CloneMap&) {}
  static void Write(const std::shared_ptr<T>& aRecord, std::string& aOut) {
    if (!aRecord) {
      aOut += "null";
      return;
    }
    FieldCodec<T>::Write(*aRecord, aOut);
  }
};

// ---- references -------------------------------------------------------------------------------------

// A reference as a scene file writes it: "path", "path:Type" or "path:Type#N".
struct ReferenceText {
  std::string mPath;
  std::string mTypeName;  // "" for any component that is of the referenced type
  int mIndex = 0;
};

// Reads a reference's text into aOut, or reports what a reference of aExpected must look like.
bool ReadReferenceText(const SceneValue& aValue, LoadContext& aContext, const std::string& aExpected, ReferenceText& aOut);
// The aIndex-th component of aObject that is a T and, when aTypeName is given, of that class.
Component* FindComponentForReference(SceneObject& aObject, const std::string& aTypeName, int aIndex,
                                     const std::function<bool(Component*)>& aIsT);

// Gives the name to show in messages. A component class that is not registered, such as a common
// base class, has no entry in the registry and falls back to its C++ type name.
template <class T>
std::string ReferencedTypeName() {
  if constexpr (std::is_same_v<T, Component>) {
    return "component";
  } else if constexpr (std::is_base_of_v<Component, T>) {
    const TypeInfo* lType = TypeRegistry::Get().template Find<T>();
    return lType != nullptr ? lType->Name() : ReadableTypeName(typeid(T));
  } else {
    return ReadableTypeName(typeid(T));
  }
}

// What a reference names on aObject, for fields and operation arguments alike: the object itself
// (T is SceneObject), or its component. Sets aOut, or returns what was wrong.
template <class T>
std::string ResolveReference(SceneObject& aObject, const ReferenceText& aText, T*& aOut) {
  if constexpr (std::is_same_v<T, SceneObject>) {
    // An object is named by its path alone, so a reference such as "path:Type" is an error where
    // an object is wanted.
    if (!aText.mTypeName.empty()) return "a reference to an object takes no component type";
    aOut = &aObject;
    return "";
  } else {
    // The dynamic_cast filter lets a reference to a base class match components of derived
    // classes; a type name in the text narrows that further.
    Component* lFound = FindComponentForReference(aObject, aText.mTypeName, aText.mIndex, [](Component* aComponent) {
      return dynamic_cast<T*>(aComponent) != nullptr;
    });
    // For an object whose Path() is "Menu", with mTypeName "Button" and mIndex 2, the message is
    // "the object Menu has no Button #2". An index of 0 is not shown.
    if (lFound == nullptr) {
      return "the object " + aObject.Path() + " has no " + (aText.mTypeName.empty() ? ReferencedTypeName<T>() : aText.mTypeName) +
             (aText.mIndex > 0 ? " #" + std::to_string(aText.mIndex) : std::string());
    }
    aOut = dynamic_cast<T*>(lFound);
    return "";
  }
}

template <class T>
struct FieldCodec<Ref<T>> {
  static std::string TypeName() {
    if constexpr (std::is_same_v<T, SceneObject>) {
      return "a path to an object";
    } else {
      return "a path to an object with a " + Name();
    }
  }
  static std::string Name() { return ReferencedTypeName<T>(); }
  static void Read(const SceneValue& aValue, Ref<T>& aOut, LoadContext& aContext) {
    // Cleared first, so that null, a malformed text or a target that cannot be resolved all leave
    // the reference empty rather than at an older object.
    aOut.Reset();
    if (aValue.IsNull()) return;
    if constexpr (std::is_same_v<T, SceneObject>) {
      // A template: { "template": "Name" } gives a detached tree to clone.
      if (aValue.IsObject()) {
        auto lName = aValue.Get("template");
        // Only an object with "template" as its single key, holding a string, counts as a
        // template. Anything else goes on to ReadReferenceText, which judges it as a path. If the
        // template fails to load, the reference stays empty and the value is not tried as a path.
        if (lName && lName->IsString() && aValue.Size() == 1) {
          if (std::shared_ptr<SceneObject> lRoot = aContext.LoadTemplate(*lName, lName->AsString())) {
            aOut.Reset(lRoot.get());
          }
          return;
        }
      }
    }
    ReferenceText lText;
    if (!ReadReferenceText(aValue, aContext, TypeName(), lText)) return;
    Ref<T>* lTarget = &aOut;
    // Resolved later because the path may name an object that has not been read yet. The lambda
    // copies lText, which ends with this call, but keeps only a pointer to the field, so the owner
    // of the field must stay alive and in place until the reference is resolved. A non-empty
    // string returned from it is the error.
    aContext.DeferReference(aValue, lText.mPath, [lTarget, lText](SceneObject& aObject, LoadContext&) -> std::string {
      T* lFound = nullptr;
      std::string lError = ResolveReference<T>(aObject, lText, lFound);
      if (lError.empty()) lTarget->Reset(lFound);
      return lError;
    });
  }
  static void Write(const Ref<T>& aRef, std::string& aOut) {
    if constexpr (std::is_same_v<T, SceneObject>) {
      scene_text::AppendReference(aOut, aRef.Get());
    } else {
      // The cast to the common base lets one overload write references to all component classes.
      scene_text::AppendReference(aOut, static_cast<const Component*>(aRef.Get()));
    }
  }
  static void Remap(Ref<T>& aRef, const CloneMap& aMap) {
    if (!aRef) return;
    // A target inside the cloned tree is in the map, and the reference moves to its clone. One
    // outside is not found and is kept, so the clone and the original then share that target.
    if (Object* lClone = aMap.Find(static_cast<const Object*>(aRef.Get()))) aRef.Reset(dynamic_cast<T*>(lClone));
  }
};

// ---- assets -----------------------------------------------------------------------------------------

template <AssetType T>
struct FieldCodec<std::shared_ptr<T>> {
  static std::string TypeName() { return std::string("the file name of ") + T::kAssetName; }
  static void Read(const SceneValue& aValue, std::shared_ptr<T>& aOut, LoadContext& aContext) {
    // A failed load or a wrong kind of value thus ends as null and not as the previous asset.
    aOut.reset();
    if (aValue.IsNull()) return;
    if (!aValue.IsString()) return aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
    // This cast is not checked at run time: what is loaded for typeid(T) must really be a T, so a
    // loader has to be registered under the class it creates. Null passes through as null.
    aOut = std::static_pointer_cast<T>(aContext.LoadAsset(aValue, aValue.AsString(), std::type_index(typeid(T))));
  }
  // Assets are shared between an object and its clones, so the pointer stays as it is.
  static void Remap(std::shared_ptr<T>&, const CloneMap&) {}
  static void Write(const std::shared_ptr<T>& aAsset, std::string& aOut) {
    if (!aAsset) {
      aOut += "null";
      return;
    }
    // Writes the name as the scene gave it, not the full path, so the text does not depend on
    // where the files lie.
    scene_text::AppendString(aOut, aAsset->FileName());
  }
};

// ---- scene events -----------------------------------------------------------------------------------

void ReadSceneEvent(const SceneValue& aValue, SceneEvent& aOut, LoadContext& aContext);

template <>
struct FieldCodec<SceneEvent> {
  static std::string TypeName() { return "a list of listeners { \"target\", \"component\", \"operation\", \"argument\" }"; }
  static void Read(const SceneValue& aValue, SceneEvent& aOut, LoadContext& aContext) {
    ReadSceneEvent(aValue, aOut, aContext);
  }
  static void Write(const SceneEvent& aEvent, std::string& aOut) {
    aOut += '[';
    bool lFirst = true;
    for (const SceneEvent::Listener& lListener : aEvent.mListeners) {
      if (!lFirst) aOut += ", ";
      lFirst = false;
      aOut += "{\"target\": ";
      scene_text::AppendReference(aOut, lListener.mTarget.Get());
      aOut += ", \"operation\": ";
      // A listener without an operation is still written, with an empty name, so the list keeps
      // its length and order.
      scene_text::AppendString(aOut, lListener.mOperation != nullptr ? lListener.mOperation->mName : std::string());
      // An argument is written only when the operation has a parameter and the listener's own
      // stored argument fills it; with mTakesValue set, mArgument is left out.
      if (lListener.mOperation != nullptr && lListener.mOperation->mHasParameter && !lListener.mTakesValue) {
        aOut += ", \"argument\": ";
        scene_text::AppendArgument(aOut, lListener.mArgument);
      }
      aOut += '}';
    }
    aOut += ']';
  }
  static void Remap(SceneEvent& aEvent, const CloneMap& aMap) {
    // Each listener's target follows the same rule as a reference field: redirected if it was
    // cloned too, otherwise kept.
    for (auto& lListener : aEvent.mListeners) FieldCodec<Ref<Component>>::Remap(lListener.mTarget, aMap);
  }
};

// ---- arguments of operations called from scene events --------------------------------------------

template <class P>
struct ArgumentCodec;

// Integers and enums are widened to std::int64_t and floating-point numbers to double, so a few
// stored types serve every such parameter. Read and Get must choose the same stored type for a P,
// or Get finds nothing and returns a default.
template <class P>
  requires std::is_arithmetic_v<P> || std::is_enum_v<P> || std::is_same_v<P, std::string>
struct ArgumentCodec<P> {
  static std::string TypeName() { return FieldCodec<P>::TypeName(); }
  static bool Read(const SceneValue& aValue, LoadContext& aContext, OperationArgument& aOut) {
    P lValue{};
    // The field codec returns no result, so a failure is recognised by the error count having
    // grown. aOut is then left unchanged.
    const std::size_t lErrors = aContext.ErrorCount();
    FieldCodec<P>::Read(aValue, lValue, aContext);
    if (aContext.ErrorCount() != lErrors) return false;
    if constexpr (std::is_same_v<P, bool>) {
      aOut = lValue;
    } else if constexpr (std::is_integral_v<P> || std::is_enum_v<P>) {
      // The cast picks the stored type that Get looks for: an int argument 5 is kept as a 64-bit 5
      // and comes back as an int 5.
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
      // Narrowing loses nothing for an integer stored by Read for the same P, which has already
      // refused values outside P's range. An argument of another kind gives 0.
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
  requires std::is_same_v<P, SceneObject> || std::is_base_of_v<Component, P>
struct ArgumentCodec<P*> {
  static std::string TypeName() { return FieldCodec<Ref<P>>::TypeName(); }
  static bool Read(const SceneValue& aValue, LoadContext& aContext, OperationArgument& aOut) {
    if (aValue.IsNull()) {
      // Null is a valid argument, not an error. Get finds no reference in the empty state and
      // returns a null pointer.
      aOut = std::monostate{};
      return true;
    }
    ReferenceText lText;
    if (!ReadReferenceText(aValue, aContext, TypeName(), lText)) return false;
    // Unlike a reference field, an argument is resolved at once, so the target must already be in
    // the tree when this runs.
    SceneObject* lObject = aContext.ResolvePath(lText.mPath);
    if (lObject == nullptr) {
      aContext.Error(aValue, "no object at the path \"" + lText.mPath + "\"");
      return false;
    }
    P* lFound = nullptr;
    const std::string lError = ResolveReference<P>(*lObject, lText, lFound);
    if (!lError.empty()) {
      aContext.Error(aValue, lError);
      return false;
    }
    if constexpr (std::is_same_v<P, SceneObject>) {
      aOut = Ref<SceneObject>(lFound);
    } else {
      // Held as the base class so that one stored type covers every component class; Get casts
      // back to P.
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
      // Null when nothing is stored, when the component is gone, or when it is not a P, so an
      // operation with a pointer parameter has to expect null.
      return lRef != nullptr ? dynamic_cast<P*>(lRef->Get()) : nullptr;
    }
  }
};

template <AssetType P>
struct ArgumentCodec<std::shared_ptr<P>> {
  static std::string TypeName() { return FieldCodec<std::shared_ptr<P>>::TypeName(); }
  static bool Read(const SceneValue& aValue, LoadContext& aContext, OperationArgument& aOut) {
    if (aValue.IsNull()) {
      // Stores an empty asset pointer rather than the empty state; Get returns null for either.
      aOut = std::shared_ptr<Asset>();
      return true;
    }
    if (!aValue.IsString()) {
      aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
      return false;
    }
    std::shared_ptr<Asset> lAsset = aContext.LoadAsset(aValue, aValue.AsString(), std::type_index(typeid(P)));
    // Adds no message here, only the failure. Null was accepted above, so an empty result at this
    // point means the named asset could not be had.
    if (!lAsset) return false;
    aOut = lAsset;
    return true;
  }
  static std::shared_ptr<P> Get(const OperationArgument& aArgument) {
    const auto* lAsset = std::get_if<std::shared_ptr<Asset>>(&aArgument);
    // Checked, unlike the cast in the field codec: an asset of another class gives null.
    return lAsset != nullptr ? std::dynamic_pointer_cast<P>(*lAsset) : nullptr;
  }
};

}  // namespace platform
