// How the app's own scenes look to a child: every text stands out from what lies behind it (WCAG's
// contrast of at least 4.5:1), and the library's tiles keep clear of its title at every window shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "support/Harness.h"

namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vector2;

constexpr double kLeastContrast = 4.5;

// WCAG 2 relative luminance of an sRGB colour.
double Luminance(const Color& aColor) {
  auto lLinear = [](float aChannel) {
    const double lValue = std::clamp(static_cast<double>(aChannel), 0.0, 1.0);
    return lValue <= 0.04045 ? lValue / 12.92 : std::pow((lValue + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lLinear(aColor.r) + 0.7152 * lLinear(aColor.g) + 0.0722 * lLinear(aColor.b);
}

double Contrast(const Color& aOne, const Color& aOther) {
  const double lOne = Luminance(aOne);
  const double lOther = Luminance(aOther);
  return (std::max(lOne, lOther) + 0.05) / (std::min(lOne, lOther) + 0.05);
}

// aTop drawn with its alpha over the opaque aBottom, as the renderer blends.
Color Over(const Color& aTop, const Color& aBottom) {
  auto lMix = [&](float aUp, float aDown) { return aUp * aTop.a + aDown * (1.0f - aTop.a); };
  return {lMix(aTop.r, aBottom.r), lMix(aTop.g, aBottom.g), lMix(aTop.b, aBottom.b), 1.0f};
}

std::string Hex(const Color& aColor) {
  char lText[8];
  auto lByte = [](float aValue) { return static_cast<int>(std::lround(std::clamp(aValue, 0.0f, 1.0f) * 255.0f)); };
  std::snprintf(lText, sizeof lText, "#%02x%02x%02x", lByte(aColor.r), lByte(aColor.g), lByte(aColor.b));
  return lText;
}

TEST(ContrastRule, MatchesWcagsFigures) {
  struct Case {
    Color mOne, mOther;
    double mContrast;
  };
  const Case lCases[] = {
      {{1, 1, 1, 1}, {0, 0, 0, 1}, 21.0},
      {{1, 1, 1, 1}, {1, 1, 1, 1}, 1.0},
      {{1, 1, 1, 1}, {0x76 / 255.0f, 0x76 / 255.0f, 0x76 / 255.0f, 1}, 4.54},  // the lightest grey that passes on white
      {{1, 1, 1, 1}, {0xe9 / 255.0f, 0xc4 / 255.0f, 0x6a / 255.0f, 1}, 1.67},  // white on mustard
  };
  for (const Case& lCase : lCases) EXPECT_NEAR(Contrast(lCase.mOne, lCase.mOther), lCase.mContrast, 0.01) << Hex(lCase.mOther);
  const Color lHalf = Over({1, 1, 1, 0.5f}, {0, 0, 0, 1});
  EXPECT_FLOAT_EQ(lHalf.g, 0.5f);
}

bool HoldsWords(const std::string& aText) {
  // Pictures (emoji) are drawn in their own colours; words and numbers are what must be read. An
  // empty text is filled while the app runs, in the colour it has.
  return aText.empty() || std::any_of(aText.begin(), aText.end(), [](char aChar) { return aChar > 0x20 && aChar < 0x7F; });
}

bool IsOnPath(const SceneObject& aObject, const SceneObject& aTarget) {
  for (const SceneObject* lObject = &aTarget; lObject != nullptr; lObject = lObject->GetParent()) {
    if (lObject == &aObject) return true;
  }
  return false;
}

// The images drawn before aTarget's graphics that cover aPoint, in draw order, as they are drawn
// when aTarget shows (it and its parents active, everything else as the scene has it).
void ImagesBehind(const SceneObject& aObject, const SceneObject& aTarget, Vector2 aPoint, std::vector<const platform::Image*>& aOut,
                  bool& aReached) {
  if (aReached || (!aObject.IsActiveSelf() && !IsOnPath(aObject, aTarget))) return;
  if (&aObject == &aTarget) {
    aReached = true;
    return;
  }
  const auto* lImage = aObject.GetComponent<platform::Image>();
  const auto* lRect = aObject.GetComponent<platform::RectTransform>();
  if (lImage != nullptr && lImage->IsEnabled() && lImage->FillAmount() > 0.0f && lRect != nullptr && lRect->ContainsScreenPoint(aPoint)) {
    aOut.push_back(lImage);
  }
  for (std::size_t lIndex = 0; lIndex < aObject.ChildCount(); ++lIndex) ImagesBehind(*aObject.GetChild(lIndex), aTarget, aPoint, aOut, aReached);
}

void CollectTexts(SceneObject& aObject, std::vector<platform::Text*>& aOut) {
  for (std::size_t lIndex = 0; lIndex < aObject.ComponentCount(); ++lIndex) {
    if (auto* lText = dynamic_cast<platform::Text*>(aObject.GetComponentAt(lIndex))) aOut.push_back(lText);
  }
  for (std::size_t lIndex = 0; lIndex < aObject.ChildCount(); ++lIndex) CollectTexts(*aObject.GetChild(lIndex), aOut);
}

// A control's looks: as the scene has it, not interactable (dimmed), pressed (darker).
enum class Look { AsItIs, Dimmed, Pressed };

Color LookOf(const platform::Graphic& aGraphic, Look aLook) {
  auto* lControl = aGraphic.GetObject().GetComponent<platform::Selectable>();
  if (lControl == nullptr || aLook == Look::AsItIs) return aGraphic.EffectiveColor();
  const bool lWas = lControl->Interactable();
  lControl->SetInteractable(aLook != Look::Dimmed);
  Color lColor = aGraphic.EffectiveColor();
  lControl->SetInteractable(lWas);
  if (aLook == Look::Pressed && dynamic_cast<platform::Button*>(lControl) != nullptr) {
    lColor.r *= platform::Graphic::kPressedShade;
    lColor.g *= platform::Graphic::kPressedShade;
    lColor.b *= platform::Graphic::kPressedShade;
  }
  return lColor;
}

// Loads the scene named aScene at aWidth × aHeight and runs its first frame (the library's tiles
// bind to their episodes: on a fresh device every one but E01 cannot be pressed).
class SceneAtSize {
public:
  SceneAtSize(const std::string& aScene, int aWidth, int aHeight) {
    platform::Device::Get().SetPersistentDataPath(mData.Path());
    platform::Device::Get().SetScreenSize(aWidth, aHeight);
    platform::SceneLoader lLoader(mHarness.Engine().ContentFolder());
    platform::LoadedScene lScene = lLoader.LoadFile(mHarness.Engine().SceneFile(aScene));
    mOk = lScene.Ok();
    mErrors = lScene.ErrorText();
    if (!mOk) return;
    mHarness.Engine().StartScene(std::move(lScene));
    mHarness.Step();
  }

  test::TempDir mData;
  test::Harness mHarness;
  bool mOk = false;
  std::string mErrors;
};

TEST(ScreenLook, EveryTextOfTheAppsScenesStandsOutFromWhatLiesBehindIt) {
  const Color lClear{0, 0, 0, 1};  // what the window is cleared to under the canvas
  for (const char* lSceneName : {"splash", "main"}) {
    SCOPED_TRACE(lSceneName);
    SceneAtSize lScene(lSceneName, 1920, 1080);
    ASSERT_TRUE(lScene.mOk) << lScene.mErrors;
    platform::Engine& lEngine = lScene.mHarness.Engine();
    std::vector<platform::Text*> lTexts;
    for (std::size_t lIndex = 0; lIndex < lEngine.RootCount(); ++lIndex) CollectTexts(*lEngine.GetRoot(lIndex), lTexts);
    int lChecked = 0;
    for (const platform::Text* lText : lTexts) {
      if (!lText->IsEnabled() || !HoldsWords(lText->GetText())) continue;
      const platform::RectTransform* lRect = lText->GetRectTransform();
      ASSERT_NE(lRect, nullptr);
      const auto lCorners = lRect->WorldCorners();
      const Vector2 lCentre{(lCorners[0].x + lCorners[2].x) * 0.5f, (lCorners[0].y + lCorners[2].y) * 0.5f};
      std::vector<const platform::Image*> lBehind;
      bool lReached = false;
      for (std::size_t lIndex = 0; lIndex < lEngine.RootCount() && !lReached; ++lIndex) {
        ImagesBehind(*lEngine.GetRoot(lIndex), lText->GetObject(), lCentre, lBehind, lReached);
      }
      for (Look lLook : {Look::AsItIs, Look::Dimmed, Look::Pressed}) {
        Color lBackground = lClear;
        std::string lLayers;
        std::string lPicture;  // a picture or a video seen through to the words: no one colour to read them on
        for (const platform::Image* lImage : lBehind) {
          const Color lColor = LookOf(*lImage, lLook);
          if (lColor.a <= 0.0f) continue;
          if (lImage->GetSprite() || lImage->GetObject().GetComponent<platform::VideoPlayer>() != nullptr) {
            lPicture = lImage->GetObject().Path();
          } else if (lColor.a >= 1.0f) {
            lPicture.clear();
          }
          lBackground = Over(lColor, lBackground);
          lLayers += " " + lImage->GetObject().Path() + " " + Hex(lColor);
        }
        EXPECT_EQ(lPicture, "") << lText->GetObject().Path() << " lies on a picture";
        const Color lInk = Over(LookOf(*lText, lLook), lBackground);
        const double lContrast = Contrast(lInk, lBackground);
        EXPECT_GE(lContrast, kLeastContrast) << lText->GetObject().Path() << " \"" << lText->GetText() << "\" " << Hex(lInk) << " on "
                                             << Hex(lBackground) << " (look " << static_cast<int>(lLook) << "; behind:" << lLayers << ")";
      }
      ++lChecked;
    }
    EXPECT_GT(lChecked, 0);
  }
}

}  // namespace
