#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Described.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/LoadContext.h"

namespace platform {

// What a track of an animation clip sets on its object.
//   AnchoredPosition  [x, y]            of the RectTransform
//   Rotation          [x, y, z] degrees of the RectTransform (local Euler angles)
//   Scale             [x, y] or [x, y, z] of the RectTransform (z defaults to 1)
//   Color             "#rrggbb", "#rrggbbaa", [r, g, b] or [r, g, b, a] of the first Graphic (Image, Text)
//   Alpha             a number, of the CanvasGroup
//   Active            true or false (or 0 / 1), the object's own active flag
enum class AnimatedProperty { AnchoredPosition, Rotation, Scale, Color, Alpha, Active };
constexpr std::array<std::string_view, 6> EnumNamesOf(AnimatedProperty) {
  return {"AnchoredPosition", "Rotation", "Scale", "Color", "Alpha", "Active"};
}

// The value of a key: up to four numbers (a flag is 0 or 1).
struct AnimationValue {
  std::array<float, 4> mValues{0.0f, 0.0f, 0.0f, 0.0f};
  int mCount = 0;
  float operator[](int aIndex) const { return mValues[static_cast<std::size_t>(aIndex)]; }
};

struct AnimationKey {
  float mTime = 0.0f;
  AnimationValue mValue;
  static void Describe(TypeBuilder<AnimationKey>& aType);
};

// The keys of one property of one object, found by its path relative to the animated object ("" is
// the animated object itself). Values are linear between keys, and steps for the active flag; before
// the first key the first value holds and after the last the last.
struct AnimationTrack {
  std::string mPath;
  AnimatedProperty mProperty = AnimatedProperty::AnchoredPosition;
  std::vector<AnimationKey> mKeys;
  static void Describe(TypeBuilder<AnimationTrack>& aType);
  // The value at aTime (keys must be in time order).
  AnimationValue Sample(float aTime) const;
};

// A named clip. Its length is mLength, or, when that is 0, the time of its last key.
//   { "mName": "CardIn", "mLength": 1.5, "mLoop": false,
//     "mTracks": [ { "mPath": "Card", "mProperty": "AnchoredPosition",
//                    "mKeys": [ { "mTime": 0, "mValue": [0, 0] }, { "mTime": 1.5, "mValue": [0, -300] } ] } ] }
// Reading a clip checks that it has a name, that key times are in order and within the length, and
// that each key's value suits its property.
struct AnimationClip {
  std::string mName;
  float mLength = 0.0f;
  bool mLoop = false;
  std::vector<AnimationTrack> mTracks;
  static void Describe(TypeBuilder<AnimationClip>& aType);
  float Length() const;
};

template <>
struct FieldCodec<AnimationValue> {
  static std::string TypeName();
  static void Read(const SceneValue& aValue, AnimationValue& aOut, LoadContext& aContext);
  static void Remap(AnimationValue&, const CloneMap&) {}
  static void Write(const AnimationValue& aValue, std::string& aOut);
};

template <>
struct FieldCodec<AnimationClip> {
  static std::string TypeName();
  static void Read(const SceneValue& aValue, AnimationClip& aOut, LoadContext& aContext);
  static void Remap(AnimationClip&, const CloneMap&) {}
  static void Write(const AnimationClip& aValue, std::string& aOut);
};

// A list of clips also checks that their names differ.
template <>
struct FieldCodec<std::vector<AnimationClip>> {
  static std::string TypeName();
  static void Read(const SceneValue& aValue, std::vector<AnimationClip>& aOut, LoadContext& aContext);
  static void Remap(std::vector<AnimationClip>&, const CloneMap&) {}
  static void Write(const std::vector<AnimationClip>& aValue, std::string& aOut);
};

}  // namespace platform
