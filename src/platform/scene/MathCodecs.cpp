/*
 * Turns the number lists, the objects of named numbers and the colour texts of a scene file into
 * floats, and writes them back as text. The vector codecs pass their component names and a local
 * array to ReadNumbers, and the codecs report the error when a reader returns false; nothing here
 * reports one. Reading takes several forms, writing gives one: a list for vectors, eight hex
 * digits for colours.
 */
#include "platform/scene/MathCodecs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

// On false aOut may already hold the first numbers, so callers read into a buffer of their own and
// copy it only on true. In the object form the size check together with finding each name rules
// out extra keys.
bool ReadNumbers(const SceneValue& aValue, const char* const* aNames, int aCount, float* aOut) {
  if (aValue.IsArray()) {
    if (aValue.Size() != static_cast<std::size_t>(aCount)) return false;
    for (int lIndex = 0; lIndex < aCount; ++lIndex) {
      const SceneValue lItem = aValue.At(static_cast<std::size_t>(lIndex));
      if (!lItem.IsNumber()) return false;
      aOut[lIndex] = static_cast<float>(lItem.AsDouble());
    }
    return true;
  }
  if (aValue.IsObject()) {
    if (aValue.Size() != static_cast<std::size_t>(aCount)) return false;
    for (int lIndex = 0; lIndex < aCount; ++lIndex) {
      auto lItem = aValue.Get(aNames[lIndex]);
      if (!lItem || !lItem->IsNumber()) return false;
      aOut[lIndex] = static_cast<float>(lItem->AsDouble());
    }
    return true;
  }
  return false;
}

bool ReadColor(const SceneValue& aValue, Color& aOut) {
  if (aValue.IsString()) {
    const std::string lText = aValue.AsString();
    if ((lText.size() != 7 && lText.size() != 9) || lText[0] != '#') return false;
    if (lText.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return false;
    float lChannels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Two hex digits a turn: "#ff8000" gives 255, 128 and 0, so 1.0, about 0.502 and 0.0, while
    // alpha keeps its 1.0.
    for (std::size_t lIndex = 0; lIndex * 2 + 1 < lText.size(); ++lIndex) {
      lChannels[lIndex] = static_cast<float>(std::strtol(lText.substr(1 + lIndex * 2, 2).c_str(), nullptr, 16)) / 255.0f;
    }
    aOut = Color{lChannels[0], lChannels[1], lChannels[2], lChannels[3]};
    return true;
  }
  if (aValue.IsArray() && (aValue.Size() == 3 || aValue.Size() == 4)) {
    float lChannels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t lIndex = 0; lIndex < aValue.Size(); ++lIndex) {
      const SceneValue lItem = aValue.At(lIndex);
      // A channel outside 0 to 1 is refused here, not clamped as in Write.
      if (!lItem.IsNumber() || lItem.AsDouble() < 0.0 || lItem.AsDouble() > 1.0) return false;
      lChannels[lIndex] = static_cast<float>(lItem.AsDouble());
    }
    aOut = Color{lChannels[0], lChannels[1], lChannels[2], lChannels[3]};
    return true;
  }
  return false;
}

}  // namespace platform

namespace platform {

void WriteNumbers(std::string& aOut, const float* aValues, int aCount) {
  aOut += '[';
  for (int lIndex = 0; lIndex < aCount; ++lIndex) {
    if (lIndex > 0) aOut += ", ";
    scene_text::AppendNumber(aOut, aValues[lIndex]);
  }
  aOut += ']';
}

void FieldCodec<Color>::Write(const Color& aValue, std::string& aOut) {
  // Clamping first keeps each channel within two hex digits: 0.5 becomes 127.5, rounds to 128 and
  // is written as 80.
  const auto lByte = [](float aChannel) {
    return static_cast<unsigned>(std::lround(std::clamp(aChannel, 0.0f, 1.0f) * 255.0f));
  };
  char lText[16];
  std::snprintf(lText, sizeof lText, "#%02x%02x%02x%02x", lByte(aValue.r), lByte(aValue.g), lByte(aValue.b), lByte(aValue.a));
  scene_text::AppendString(aOut, lText);
}

}  // namespace platform
