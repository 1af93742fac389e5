#pragma once

// Scene-file forms of the maths types (include from .cpp files that describe fields of these types):
//   Vector2  [x, y]        or { "x": 1, "y": 2 }
//   Vector3  [x, y, z]     or { "x": 1, "y": 2, "z": 3 }
//   Color    "#rrggbb", "#rrggbbaa", [r, g, b] or [r, g, b, a] with channels 0..1

#include "platform/core/Math.h"
#include "platform/scene/Describe.h"

namespace platform {

bool ReadNumbers(const SceneValue& aValue, const char* const* aNames, int aCount, float* aOut);
bool ReadColor(const SceneValue& aValue, Color& aOut);
// [a, b, ...] of aCount numbers.
void WriteNumbers(std::string& aOut, const float* aValues, int aCount);

template <>
struct FieldCodec<Vector2> {
  static std::string TypeName() { return "a 2D vector [x, y]"; }
  static void Read(const SceneValue& aValue, Vector2& aOut, LoadContext& aContext) {
    static const char* const kNames[] = {"x", "y"};
    float lValues[2];
    if (!ReadNumbers(aValue, kNames, 2, lValues)) {
      return aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
    }
    aOut = Vector2(lValues[0], lValues[1]);
  }
  static void Remap(Vector2&, const CloneMap&) {}
  static void Write(const Vector2& aValue, std::string& aOut) { WriteNumbers(aOut, &aValue.x, 2); }
};

template <>
struct FieldCodec<Vector3> {
  static std::string TypeName() { return "a 3D vector [x, y, z]"; }
  static void Read(const SceneValue& aValue, Vector3& aOut, LoadContext& aContext) {
    static const char* const kNames[] = {"x", "y", "z"};
    float lValues[3];
    if (!ReadNumbers(aValue, kNames, 3, lValues)) {
      return aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
    }
    aOut = Vector3(lValues[0], lValues[1], lValues[2]);
  }
  static void Remap(Vector3&, const CloneMap&) {}
  static void Write(const Vector3& aValue, std::string& aOut) { WriteNumbers(aOut, &aValue.x, 3); }
};

template <>
struct FieldCodec<Color> {
  static std::string TypeName() { return "a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1)"; }
  static void Read(const SceneValue& aValue, Color& aOut, LoadContext& aContext) {
    if (!ReadColor(aValue, aOut)) aContext.Error(aValue, "expected " + TypeName() + ", found " + aValue.Describe());
  }
  static void Remap(Color&, const CloneMap&) {}
  static void Write(const Color& aValue, std::string& aOut);
};

}  // namespace platform
