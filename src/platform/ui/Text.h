#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"

namespace platform {

enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
constexpr std::array<std::string_view, 9> EnumNamesOf(TextAlignment) {
  return {"UpperLeft",  "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
          "MiddleRight", "LowerLeft",  "LowerCenter", "LowerRight"};
}

// A text label drawn in its rectangle (UTF-8, the backend's font).
class Text : public Graphic {
public:
  std::string mText;
  int mFontSize = 14;
  TextAlignment mAlignment = TextAlignment::UpperLeft;
  // Drawn smaller (never larger than mFontSize) where its lines would not fit its rectangle, as on
  // a short window.
  bool mBestFit = false;

  static void Describe(TypeBuilder<Text>& aType);

  const std::string& GetText() const { return mText; }
  void SetText(std::string aText) {
    if (mText == aText) return;
    mText = std::move(aText);
    DrawnChanges::Note();
  }
  int FontSize() const { return mFontSize; }
  void SetFontSize(int aSize) {
    if (mFontSize == aSize) return;
    mFontSize = aSize;
    DrawnChanges::Note();
  }
};

}  // namespace platform
