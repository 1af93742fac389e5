// How the app's own scenes look to a child: every text stands out from what lies behind it (WCAG's
// contrast of at least 4.5:1), and the library's tiles keep clear of its title at every window shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/Library.h"
#include "games/Game09.h"
#include "games/Game13.h"
#include "games/framework/DragAndDrop.h"
#include "games/framework/Game.h"
#include "platform/core/Rect.h"
#include "platform/device/Device.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"
#include "support/Harness.h"

namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vector2;

constexpr double kLeastContrast = 4.5;
constexpr float kHidingAlpha = 0.75f;  // a plain layer this opaque hides a picture behind it enough to read on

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
  Vector2 lLocal;
  if (lImage != nullptr && lImage->IsEnabled() && lImage->FillAmount() > 0.0f && lRect != nullptr && lRect->ScreenPointToLocalPoint(aPoint, lLocal) &&
      lImage->DrawnRect().Contains(lLocal)) {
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
  if (aLook == Look::Pressed && dynamic_cast<platform::Button*>(lControl) != nullptr && lControl->mTransition == platform::Transition::ColorTint) {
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
    mHarness.SetDevice(mData.Path(), aWidth, aHeight);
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
          } else if (lColor.a >= kHidingAlpha) {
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

// A rectangle on the screen from its world corners (bottom left, top right).
platform::Rect ScreenRect(const SceneObject& aObject) {
  const auto lCorners = aObject.GetComponent<platform::RectTransform>()->WorldCorners();
  return {lCorners[0].x, lCorners[0].y, lCorners[2].x - lCorners[0].x, lCorners[2].y - lCorners[0].y};
}

bool Overlap(const platform::Rect& aOne, const platform::Rect& aOther) {
  constexpr float kSlack = 0.5f;  // rectangles that only touch (rounding) do not overlap
  return aOne.XMin() < aOther.XMax() - kSlack && aOther.XMin() < aOne.XMax() - kSlack && aOne.YMin() < aOther.YMax() - kSlack &&
         aOther.YMin() < aOne.YMax() - kSlack;
}

bool Inside(const platform::Rect& aInner, const platform::Rect& aOuter) {
  constexpr float kSlack = 0.5f;
  return aInner.XMin() >= aOuter.XMin() - kSlack && aInner.XMax() <= aOuter.XMax() + kSlack && aInner.YMin() >= aOuter.YMin() - kSlack &&
         aInner.YMax() <= aOuter.YMax() + kSlack;
}

// The library at window shapes from 4:3 to 21:9 and short ones, as the app opens at them and as a
// window opened at 1280 × 720 is resized to them: every tile on the screen, apart from the title, the
// subtitle, the notice in its place, the information and speaker buttons and the other tiles, its picture, number and name on it, and large
// enough for a finger (48 pixels, a phone's least touch target).
TEST(ScreenLook, TheLibrarysTilesKeepClearOfTheTitlesAtEveryWindowShape) {
  struct Case {
    const char* mShape;
    int mWidth, mHeight;
  };
  const Case lCases[] = {
      {"4:3", 1024, 768},   {"4:3", 1440, 1080},   {"16:10", 1280, 800}, {"16:9", 1280, 720},  {"16:9", 1920, 1080},
      {"2:1", 1440, 720},   {"19.5:9", 2340, 1080}, {"21:9", 2560, 1080}, {"21:9", 3440, 1440}, {"small 16:9", 640, 360},
      {"short", 1280, 480}, {"short", 1280, 400},   {"short", 1920, 600}, {"short", 1280, 300},
  };
  constexpr float kLeastTarget = 48.0f;
  for (const Case& lCase : lCases) {
    for (const bool lResized : {false, true}) {
      SCOPED_TRACE(std::string(lCase.mShape) + " " + std::to_string(lCase.mWidth) + "x" + std::to_string(lCase.mHeight) +
                   (lResized ? ", resized from 1280x720" : ", opened so"));
      SceneAtSize lScene("main", lResized ? 1280 : lCase.mWidth, lResized ? 720 : lCase.mHeight);
      ASSERT_TRUE(lScene.mOk) << lScene.mErrors;
      if (lResized) {
        lScene.mHarness.Service<platform::Device>().SetScreenSize(lCase.mWidth, lCase.mHeight);
        lScene.mHarness.Step();
      }
      const platform::Rect lScreen{0.0f, 0.0f, static_cast<float>(lCase.mWidth), static_cast<float>(lCase.mHeight)};
      std::vector<std::pair<std::string, platform::Rect>> lFixed;
      for (const char* lName : {"Title", "Subtitle", "Notice", "InfoButton", "Speaker"}) {
        lFixed.emplace_back(lName, ScreenRect(*lScene.mHarness.Find(std::string("/Canvas/Library/") + lName)));
      }
      // The two buttons of the top corners, on the screen and apart.
      for (const char* lButton : {"InfoButton", "Speaker"}) {
        const platform::Rect lRect = ScreenRect(*lScene.mHarness.Find(std::string("/Canvas/Library/") + lButton));
        EXPECT_TRUE(Inside(lRect, lScreen)) << lButton;
        EXPECT_GE(std::min(lRect.Width(), lRect.Height()), kLeastTarget) << lButton;
      }
      EXPECT_FALSE(Overlap(lFixed[3].second, lFixed[4].second)) << "InfoButton and Speaker";
      const SceneObject* lEpisodes = lScene.mHarness.Find("/Canvas/Library/Episodes");
      ASSERT_EQ(lEpisodes->ChildCount(), 16u);
      std::vector<platform::Rect> lTiles;
      for (std::size_t lIndex = 0; lIndex < lEpisodes->ChildCount(); ++lIndex) {
        const SceneObject& lTile = *lEpisodes->GetChild(lIndex);
        const platform::Rect lRect = ScreenRect(lTile);
        const std::string lName = lTile.GetName();
        EXPECT_TRUE(Inside(lRect, lScreen)) << lName;
        for (const auto& [lFixedName, lFixedRect] : lFixed) EXPECT_FALSE(Overlap(lRect, lFixedRect)) << lName << " and " << lFixedName;
        for (const platform::Rect& lOther : lTiles) EXPECT_FALSE(Overlap(lRect, lOther)) << lName;
        EXPECT_GE(std::min(lRect.Width(), lRect.Height()), kLeastTarget) << lName;
        for (const char* lPart : {"Picture", "Number", "Name"}) {
          EXPECT_TRUE(Inside(ScreenRect(*lTile.Find(lPart)), lRect)) << lName << "/" << lPart;
        }
        lTiles.push_back(lRect);
      }
    }
  }
}

// What a finger can press: an object with a component that takes a pointer down or a click.
bool IsControl(const SceneObject& aObject) {
  for (std::size_t lIndex = 0; lIndex < aObject.ComponentCount(); ++lIndex) {
    const platform::Component* lComponent = aObject.GetComponentAt(lIndex);
    if (dynamic_cast<const platform::PointerDownHandler*>(lComponent) != nullptr ||
        dynamic_cast<const platform::PointerClickHandler*>(lComponent) != nullptr) {
      return true;
    }
  }
  return false;
}

// The shown controls and the shown texts with words under aObject.
void CollectShown(const SceneObject& aObject, std::vector<const SceneObject*>& aControls, std::vector<const SceneObject*>& aTexts) {
  if (!aObject.IsActiveInHierarchy()) return;
  if (aObject.GetComponent<platform::RectTransform>() != nullptr) {
    if (IsControl(aObject)) aControls.push_back(&aObject);
    const auto* lText = aObject.GetComponent<platform::Text>();
    if (lText != nullptr && lText->IsEnabled() && !lText->GetText().empty()) aTexts.push_back(&aObject);
  }
  for (std::size_t lIndex = 0; lIndex < aObject.ChildCount(); ++lIndex) CollectShown(*aObject.GetChild(lIndex), aControls, aTexts);
}

// Every game as a child finds it when it starts, at window shapes from 4:3 to 21:9 and a short one:
// every control and every text inside the window, no control over another (a control inside
// another, as a tile's own button, aside), and no place for a piece over another.
TEST(ScreenLook, EveryGameScreenFitsTheWindowWithNoControlOverAnotherAtEveryWindowShape) {
  struct Case {
    const char* mShape;
    int mWidth, mHeight;
  };
  const Case lCases[] = {{"4:3", 1024, 768},    {"16:9", 1280, 720},   {"16:9", 1920, 1080},
                         {"21:9", 2520, 1080},  {"21:9", 2560, 1080},  {"short", 1280, 480}};
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(std::string(lCase.mShape) + " " + std::to_string(lCase.mWidth) + "x" + std::to_string(lCase.mHeight));
    SceneAtSize lScene("main", lCase.mWidth, lCase.mHeight);
    ASSERT_TRUE(lScene.mOk) << lScene.mErrors;
    const platform::Rect lScreen{0.0f, 0.0f, static_cast<float>(lCase.mWidth), static_cast<float>(lCase.mHeight)};
    int lGames = 0;
    for (const auto& lEpisode : app::Library::Instance->mEpisodes) {
      if (!lEpisode->mGame) continue;
      SCOPED_TRACE(lEpisode->mId);
      app::Game::Instance->Load(lEpisode->mGameDescription, lEpisode->mGame);
      app::Main::Instance->ShowGame();
      app::Game::Instance->StartGame();
      lScene.mHarness.Step();
      const auto lCheck = [&](const std::string& aWhen) {
        SCOPED_TRACE(aWhen);
        std::vector<const SceneObject*> lControls;
        std::vector<const SceneObject*> lTexts;
        CollectShown(*lScene.mHarness.Find("/Canvas/Game/Screen"), lControls, lTexts);
        EXPECT_GE(lControls.size(), 2u) << "home and pause";
        // What lies wholly outside the window waits there to slide in (the runner's objects, a card
        // from the side); what is partly in is cut off.
        const auto lParked = [&](const SceneObject& aObject) { return !Overlap(ScreenRect(aObject), lScreen); };
        std::erase_if(lTexts, [&](const SceneObject* aText) { return lParked(*aText); });
        std::erase_if(lControls, [&](const SceneObject* aControl) { return lParked(*aControl); });
        // The panels that hold the controls (a browser, a machine, a board) are whole too.
        for (const SceneObject* lControl : lControls) {
          for (const SceneObject* lHolder = lControl->GetParent(); lHolder != nullptr && lHolder->GetName() != "Games"; lHolder = lHolder->GetParent()) {
            const auto* lImage = lHolder->GetComponent<platform::Image>();
            if (lImage != nullptr && lImage->IsEnabled()) {
              EXPECT_TRUE(Inside(ScreenRect(*lHolder), lScreen)) << lHolder->Path();
            }
          }
        }
        for (const SceneObject* lText : lTexts) {
          EXPECT_TRUE(Inside(ScreenRect(*lText), lScreen)) << lText->Path() << " \"" << lText->GetComponent<platform::Text>()->GetText() << "\"";
        }
        // A piece's place is where a finger aims too: the places of a drag game lie apart.
        std::vector<const SceneObject*> lPlaces;
        for (const SceneObject* lControl : lControls) {
          const auto* lPiece = lControl->GetComponent<app::DragAndDrop>();
          if (lPiece == nullptr || !lPiece->mTarget) continue;
          const SceneObject* lPlace = &lPiece->mTarget->GetObject();
          // The places on the side of a note that is turned away are not there to aim at.
          if (!lPlace->IsActiveInHierarchy() || std::find(lPlaces.begin(), lPlaces.end(), lPlace) != lPlaces.end()) continue;
          for (const SceneObject* lOther : lPlaces) {
            EXPECT_FALSE(Overlap(ScreenRect(*lPlace), ScreenRect(*lOther))) << lPlace->Path() << " and " << lOther->Path();
          }
          lPlaces.push_back(lPlace);
        }
        for (std::size_t lIndex = 0; lIndex < lControls.size(); ++lIndex) {
          const platform::Rect lRect = ScreenRect(*lControls[lIndex]);
          EXPECT_TRUE(Inside(lRect, lScreen)) << lControls[lIndex]->Path();
          for (std::size_t lOther = 0; lOther < lIndex; ++lOther) {
            if (IsOnPath(*lControls[lOther], *lControls[lIndex])) continue;
            EXPECT_FALSE(Overlap(lRect, ScreenRect(*lControls[lOther]))) << lControls[lIndex]->Path() << " and " << lControls[lOther]->Path();
          }
        }
      };
      lCheck("at the start");
      // The walkthroughs change the whole browser at each step: every step is checked.
      if (auto* lBanking = lEpisode->mGame->GetComponent<app::Game09>()) {
        for (auto lStep : {&app::Game09::ShowLoginSms, &app::Game09::ShowMenu, &app::Game09::ShowTransfer, &app::Game09::ShowTransferSms,
                           &app::Game09::ShowSuccess}) {
          (lBanking->*lStep)();
          lScene.mHarness.StepSeconds(1.0);
          lCheck("step " + std::string(lBanking->GetObject().GetName()) + " " + std::to_string(static_cast<int>(lBanking->mState)));
        }
      }
      if (auto* lPurchase = lEpisode->mGame->GetComponent<app::Game13>()) {
        for (auto lStep : {&app::Game13::SetStateCardDetails, &app::Game13::SetStateFlipCard, &app::Game13::SetStateEnterCvc,
                           &app::Game13::SetStateSuccess}) {
          (lPurchase->*lStep)();
          lScene.mHarness.StepSeconds(1.0);
          lCheck("step " + std::to_string(static_cast<int>(lPurchase->mState)));
        }
      }
      ++lGames;
    }
    EXPECT_EQ(lGames, 16);
  }
}

}  // namespace
