// The canvas renderer, drawing offscreen (a software surface, no display) on a headless engine.
#include <gtest/gtest.h>

#include <functional>

#include "platform/desktop/CanvasRenderer.h"
#include "platform/desktop/OffscreenRenderer.h"
#include "platform/device/Device.h"
#include "platform/media/RenderTexture.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "support/Harness.h"

namespace {

using platform::Picture;

// Loads scenes written as JSON into a headless engine, draws them into a memory surface and
// examines the pixels read back, either at named points or through the bounding box of the pixels
// that match. Other tests ask the renderer itself: how many graphics it drew, how many textures it
// holds, or whether DrawChanges found anything to draw. The device's screen and the drawing target
// share one size, and the canvas has scale 1, so a layout unit is a pixel and expected points
// follow from the rectangles by simple sums. Tests that depend on what a renderer remembers keep
// one renderer across their draws; the others take a new one for each picture.
constexpr int kWidth = 200;
constexpr int kHeight = 100;

using Rgb = std::array<int, 3>;

// y 0 is the bottom row, 99, and y 25 is row 74. Alpha is dropped, so comparisons concern colour
// alone.
Rgb At(const Picture& aPicture, int aX, int aYUp) {
  // Tests name points with y up from the bottom, as the layout does.
  const auto lPixel = aPicture.At(aX, kHeight - 1 - aYUp);
  return {lPixel[0], lPixel[1], lPixel[2]};
}

// The tolerance is inclusive and applies to each channel by itself. The default of 3 absorbs the
// rounding of blends: a quarter of white over grey is 159.75, and 160 is expected.
bool Near(const Rgb& aA, const Rgb& aB, int aTolerance = 3) {
  for (int lIndex = 0; lIndex < 3; ++lIndex) {
    if (std::abs(aA[lIndex] - aB[lIndex]) > aTolerance) return false;
  }
  return true;
}

std::string Name(const Rgb& aColour) {
  return "(" + std::to_string(aColour[0]) + ", " + std::to_string(aColour[1]) + ", " + std::to_string(aColour[2]) + ")";
}

// The bounding box (y up) of the pixels that differ from the background.
struct Box {
  // The box starts inside out, so the first pixel sets all four edges through min and max. Edges
  // are inclusive: mRight - mLeft is one less than the number of columns.
  int mLeft = kWidth, mBottom = kHeight, mRight = -1, mTop = -1;
  // Pixel columns start at 0, so a negative right edge means no pixel was ever added.
  bool Empty() const { return mRight < 0; }
};
// The whole target is searched, so everything unlike aBackground counts, not just the object under
// test. The wider tolerance of 8 ignores the faintest edges of letters.
Box InkBox(const Picture& aPicture, const Rgb& aBackground) {
  Box lBox;
  for (int lY = 0; lY < kHeight; ++lY) {
    for (int lX = 0; lX < kWidth; ++lX) {
      if (Near(At(aPicture, lX, lY), aBackground, 8)) continue;
      lBox.mLeft = std::min(lBox.mLeft, lX);
      lBox.mRight = std::max(lBox.mRight, lX);
      lBox.mBottom = std::min(lBox.mBottom, lY);
      lBox.mTop = std::max(lBox.mTop, lY);
    }
  }
  return lBox;
}

// GoogleTest builds a new fixture for each test, so no scene, log or file carries over from one
// test to the next.
class CanvasRendererTest : public ::testing::Test {
protected:
  // Set before a test loads its scene, so that the canvas is laid out for the same size as the
  // drawing target.
  void SetUp() override { mHarness.Service<platform::Device>().SetScreenSize(kWidth, kHeight); }

  // A canvas (scale 1) with a grey background; the objects of a test go under /Canvas.
  void Load(const std::string& aChildren) {
    // Back comes first among the siblings and is therefore beneath the rest. aChildren may hold
    // several objects separated by commas; the joining comma is left out when it is empty, to keep
    // the JSON valid.
    const std::string lScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Back", "components": [
           {"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]},
           {"type": "Image", "mColor": "#808080"}]})" +
                               (aChildren.empty() ? "" : ", " + aChildren) + "]}]}";
    std::string lErrors;
    // An ASSERT leaves its function with a plain return, which is why Load returns void and Draw,
    // which returns a picture, uses EXPECT.
    ASSERT_TRUE(mHarness.Load(lScene, &lErrors)) << lErrors;
  }

  // A new renderer on every call means no texture or earlier picture can influence the result.
  // Tests about reuse must hold their own renderer instead.
  Picture Draw() {
    platform::OffscreenRenderer lRenderer(kWidth, kHeight);
    EXPECT_TRUE(lRenderer.IsValid());
    lRenderer.Draw(mHarness.Engine());
    return lRenderer.Read();
  }

  // Declared before the harness and so destroyed after it: the folder outlives the engine that may
  // read from it.
  test::TempDir mDir;
  test::Harness mHarness;
};

// The colour of Back in Load, #808080. The two must change together, since the expected blends and
// the ink boxes are worked out from it.
const Rgb kGrey{128, 128, 128};

// A rectangle of 100 × 50 in the middle of the screen: x 50..150, y 25..75.
std::string Box100x50(const std::string& aImage, const std::string& aRect = "") {
  // aImage may list several components separated by commas, as the video test does. aRect is added
  // inside the RectTransform and must start with a comma if it is not empty.
  return R"({"name": "Box", "components": [{"type": "RectTransform", "mSizeDelta": [100, 50])" + aRect + "}, " + aImage + "]}";
}

TEST_F(CanvasRendererTest, ImagesAreTintedFilledAndTurnedAsLaidOut) {
  struct Case {
    const char* mName;
    std::string mImage;
    std::string mRect;
    // Points (y up) and the colour each must have.
    std::vector<std::pair<std::array<int, 2>, Rgb>> mPoints;
  };
  const Rgb kRed{255, 0, 0};
  // Points lie just either side of the expected edge. A fill of 0.25 from the left ends at 50 + 25
  // = 75, so 73 is red and 77 grey; half from the top ends at 75 - 25 = 50, between 52 and 48.
  // Turned 90 degrees, the box covers x 75..125 and y 0..100. Tipped by 60 degrees its height is
  // 50 × cos 60° = 25, from 37.5 to 62.5, so y 60 is red and 66 grey. Half blue over grey is 64,
  // 64 and about 191.
  const std::vector<Case> lCases = {
      {"plain", R"({"type": "Image", "mColor": "#ff0000"})", "", {{{51, 26}, kRed}, {{148, 73}, kRed}, {{48, 50}, kGrey}, {{100, 77}, kGrey}}},
      {"filled from the left", R"({"type": "Image", "mColor": "#ff0000", "mFillAmount": 0.25})", "",
       {{{55, 50}, kRed}, {{73, 50}, kRed}, {{77, 50}, kGrey}, {{140, 50}, kGrey}}},
      {"filled from the top", R"({"type": "Image", "mColor": "#ff0000", "mFillAmount": 0.5, "mFillDirection": "TopToBottom"})", "",
       {{{100, 70}, kRed}, {{100, 52}, kRed}, {{100, 48}, kGrey}, {{100, 30}, kGrey}}},
      {"a quarter turn clockwise from the top", R"({"type": "Image", "mColor": "#ff0000", "mFillAmount": 0.25, "mFillDirection": "RadialClockwise"})",
       "", {{{120, 65}, kRed}, {{145, 55}, kRed}, {{80, 65}, kGrey}, {{120, 35}, kGrey}, {{80, 35}, kGrey}}},
      {"three quarters of a turn", R"({"type": "Image", "mColor": "#ff0000", "mFillAmount": 0.75, "mFillDirection": "RadialClockwise"})",
       "", {{{120, 65}, kRed}, {{120, 35}, kRed}, {{80, 35}, kRed}, {{80, 65}, kGrey}}},
      {"turned a quarter about z", R"({"type": "Image", "mColor": "#ff0000"})", R"(, "mLocalRotation": [0, 0, 90])",
       {{{100, 95}, kRed}, {{100, 5}, kRed}, {{70, 50}, kGrey}, {{130, 50}, kGrey}}},
      {"tipped 60 degrees about x: half as high", R"({"type": "Image", "mColor": "#ff0000"})", R"(, "mLocalRotation": [60, 0, 0])",
       {{{100, 60}, kRed}, {{100, 40}, kRed}, {{100, 66}, kGrey}, {{100, 34}, kGrey}, {{52, 50}, kRed}}},
      {"half transparent", R"({"type": "Image", "mColor": [0, 0, 1, 0.5]})", "", {{{100, 50}, {64, 64, 191}}}},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    // The engine lives for the whole test, so the previous case's canvas has to go before the next
    // one is loaded.
    mHarness.Engine().ClearScene();
    Load(Box100x50(lCase.mImage, lCase.mRect));
    const Picture lPicture = Draw();
    for (const auto& [lPoint, lColour] : lCase.mPoints) {
      const Rgb lSeen = At(lPicture, lPoint[0], lPoint[1]);
      EXPECT_TRUE(Near(lSeen, lColour)) << "at " << lPoint[0] << ", " << lPoint[1] << ": " << Name(lSeen) << " not " << Name(lColour);
    }
  }
}

TEST_F(CanvasRendererTest, SpritesAreDrawnFromTheirPngTintedAndCut) {
  // A sprite of 4 × 2 pixels: the left half white, the right half black.
  Picture lSprite{4, 2, {}};
  // Pixels are appended row by row, four bytes each with full alpha, which gives the 4 × 2 × 4 =
  // 32 bytes the picture's size calls for. Both rows are alike, so only left and right matter.
  for (int lY = 0; lY < 2; ++lY) {
    for (int lX = 0; lX < 4; ++lX) {
      const std::uint8_t lValue = lX < 2 ? 255 : 0;
      lSprite.mRgba.insert(lSprite.mRgba.end(), {lValue, lValue, lValue, 255});
    }
  }
  std::string lError;
  ASSERT_TRUE(platform::SavePng(mDir / "halves.png", lSprite, lError)) << lError;
  // The scene names its sprite by file name alone, so the PNG must be written and the content
  // folder set before Load.
  mHarness.SetContentFolder(mDir.Path());
  // Stretched over x 50..150, the sprite changes from white to black at x 100. Cut lies below the
  // box, at y 5..15 against 25..75, so the two never mix. Filled by half from the right, it covers
  // x 100..150.
  Load(Box100x50(R"({"type": "Image", "mSprite": "halves.png", "mColor": "#00ff00"})") + ", " +
       R"({"name": "Cut", "components": [{"type": "RectTransform", "mAnchoredPosition": [0, -40], "mSizeDelta": [100, 10]},
           {"type": "Image", "mSprite": "halves.png", "mFillAmount": 0.5, "mFillDirection": "RightToLeft"}]})");
  const Picture lPicture = Draw();
  EXPECT_TRUE(Near(At(lPicture, 60, 50), {0, 255, 0})) << Name(At(lPicture, 60, 50));  // white × green
  // Tinting multiplies, so black stays black whatever the colour.
  EXPECT_TRUE(Near(At(lPicture, 140, 50), {0, 0, 0})) << Name(At(lPicture, 140, 50));
  // The right half of the sprite where the right half of the rectangle is.
  EXPECT_TRUE(Near(At(lPicture, 140, 10), {0, 0, 0})) << Name(At(lPicture, 140, 10));
  // The unfilled half of Cut leaves the background as it was.
  EXPECT_TRUE(Near(At(lPicture, 60, 10), kGrey)) << Name(At(lPicture, 60, 10));
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

TEST_F(CanvasRendererTest, DrawOrderGroupOpacityAndInactiveBranches) {
  // Under covers x 50..110 and Over x 90..150, so x 100 is in both and x 65 in Under alone. Faded
  // covers 5..45 and Hidden would cover 155..195, clear of the others. Inner's own alpha of 0.5 is
  // multiplied by its group's 0.5, which gives the quarter expected below.
  Load(R"({"name": "Under", "components": [{"type": "RectTransform", "mAnchoredPosition": [-20, 0], "mSizeDelta": [60, 60]},
            {"type": "Image", "mColor": "#0000ff"}]},
          {"name": "Over", "components": [{"type": "RectTransform", "mAnchoredPosition": [20, 0], "mSizeDelta": [60, 60]},
            {"type": "Image", "mColor": "#ff0000"}]},
          {"name": "Faded", "components": [{"type": "RectTransform", "mAnchoredPosition": [-75, 0], "mSizeDelta": [40, 40]},
            {"type": "CanvasGroup", "mAlpha": 0.5}],
           "children": [{"name": "Inner", "components": [{"type": "RectTransform", "mSizeDelta": [40, 40]},
             {"type": "Image", "mColor": [1, 1, 1, 0.5]}]}]},
          {"name": "Hidden", "active": false, "components": [{"type": "RectTransform", "mAnchoredPosition": [75, 0], "mSizeDelta": [40, 40]},
            {"type": "Image", "mColor": "#00ff00"}]})");
  const Picture lPicture = Draw();
  EXPECT_TRUE(Near(At(lPicture, 100, 50), {255, 0, 0})) << "the later sibling is on top";
  EXPECT_TRUE(Near(At(lPicture, 65, 50), {0, 0, 255}));
  // White at a quarter over grey: 128 + (255 - 128) / 4.
  EXPECT_TRUE(Near(At(lPicture, 25, 50), {160, 160, 160})) << Name(At(lPicture, 25, 50));
  EXPECT_TRUE(Near(At(lPicture, 175, 50), kGrey)) << "nothing of an inactive branch";
}

// Nothing is drawn that would not show: a graphic wholly outside the target, and what lies wholly
// under an opaque quad drawn later (an opaque colour over the whole target, a tile over its
// picture); what shows is drawn as before.
TEST_F(CanvasRendererTest, WhatCannotShowIsNotDrawn) {
  struct Case {
    const char* mName;
    std::string mChildren;
    // Counts graphics that were drawn, not those in the scene, so a background that is wholly
    // covered drops out of it as well.
    std::size_t mDrawn;  // the background counts
    std::vector<std::pair<std::array<int, 2>, Rgb>> mPoints;
  };
  const Rgb kRed{255, 0, 0};
  const Rgb kBlue{0, 0, 255};
  // %X and %R are placeholders that lAt replaces. They are needed because the raw string is full
  // of quotes and braces; each occurs once, and both must be replaced for the text to be valid
  // JSON.
  const std::string lRed = R"({"name": "Red", "components": [{"type": "RectTransform", "mAnchoredPosition": [%X, 0], "mSizeDelta": [40, 40]%R},
                                 {"type": "Image", "mColor": "#ff0000"}]})";
  const auto lAt = [&](const char* aX, const char* aRotation = "") {
    std::string lText = lRed;
    lText.replace(lText.find("%X"), 2, aX);
    lText.replace(lText.find("%R"), 2, aRotation);
    return lText;
  };
  const std::string lCover = R"({"name": "Cover", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]},
                                   {"type": "Image", "mColor": %C}]})";
  // The colour is raw JSON, so that a case can pass a quoted opaque colour or an array with an
  // alpha.
  const auto lCovered = [&](const char* aColour) {
    std::string lText = lCover;
    lText.replace(lText.find("%C"), 2, aColour);
    return lText;
  };
  // A tile of 60 × 60 (x 70..130 at 0).
  const auto lTile = [](const char* aX, const char* aColour, const char* aRotation = "") {
    return std::string(R"({"name": "Tile", "components": [{"type": "RectTransform", "mAnchoredPosition": [)") + aX +
           R"(, 0], "mSizeDelta": [60, 60])" + aRotation + R"(}, {"type": "Image", "mColor": )" + aColour + "}]}";
  };
  // Red is 40 wide around x 100 plus its offset: at 95 it covers 175..215 and still shows, at 125
  // it starts at 205 and does not. Turned by 45 degrees it reaches 28.3 from its centre: from -18
  // to x 10, from -35 only to -7. An opaque cover hides both red and background, leaving 1. Two
  // tiles at x 45..105 and 95..155 hide red's 80..120 only together, and it is still skipped: 3.
  // The turned tile also covers red completely, but red is counted, as a turned quad does not hide
  // others.
  const std::vector<Case> lCases = {
      {"inside", lAt("0"), 2, {{{100, 50}, kRed}}},
      {"over the right edge", lAt("95"), 2, {{{198, 50}, kRed}, {{170, 50}, kGrey}}},
      {"wholly right of it", lAt("125"), 1, {{{199, 50}, kGrey}}},
      {"wholly left of it", lAt("-125"), 1, {{{0, 50}, kGrey}}},
      {"turned, a corner inside", lAt("-118", R"(, "mLocalRotation": [0, 0, 45])"), 2, {{{1, 50}, kRed}}},
      {"turned, wholly outside", lAt("-135", R"(, "mLocalRotation": [0, 0, 45])"), 1, {{{1, 50}, kGrey}}},
      {"under an opaque cover", lAt("0") + ", " + lCovered(R"("#0000ff")"), 1, {{{100, 50}, kBlue}, {{10, 10}, kBlue}}},
      {"under a cover seen through", lAt("0") + ", " + lCovered("[0, 0, 1, 0.5]"), 3, {{{100, 50}, {128, 0, 128}}, {{10, 10}, {64, 64, 191}}}},
      {"over an opaque cover", lCovered(R"("#0000ff")") + ", " + lAt("0"), 2, {{{100, 50}, kRed}, {{10, 10}, kBlue}}},
      {"under a later opaque tile", lAt("0") + ", " + lTile("0", R"("#0000ff")"), 2, {{{100, 50}, kBlue}, {{75, 50}, kBlue}}},
      {"peeking out from under a later tile", lAt("0") + ", " + lTile("25", R"("#0000ff")"), 3,
       {{{82, 50}, kRed}, {{100, 50}, kBlue}, {{78, 50}, kGrey}}},
      {"a fill half under a later tile and a tile under both", lTile("-20", R"("#00ff00")") + ", " + lAt("-30") + ", " + lTile("20", R"("#0000ff")"),
       4, {{{60, 25}, {0, 255, 0}}, {{88, 75}, {0, 255, 0}}, {{60, 50}, kRed}, {{100, 50}, kBlue}, {{100, 78}, kBlue}, {{48, 50}, kGrey}}},
      {"under two later tiles together", lAt("0") + ", " + lTile("-25", R"("#0000ff")") + ", " + lTile("25", R"("#0000ff")"), 3,
       {{{100, 50}, kBlue}, {{82, 32}, kBlue}, {{118, 68}, kBlue}}},
      {"a colour over the whole target with a later tile in its middle", lCovered(R"("#00ff00")") + ", " + lTile("0", R"("#0000ff")"), 2,
       {{{100, 50}, kBlue}, {{10, 10}, {0, 255, 0}}, {{65, 50}, {0, 255, 0}}, {{135, 50}, {0, 255, 0}}, {{100, 85}, {0, 255, 0}},
        {{100, 15}, {0, 255, 0}}, {{71, 21}, kBlue}, {{129, 79}, kBlue}}},
      {"under a later see-through tile", lAt("0") + ", " + lTile("0", "[0, 0, 1, 0.5]"), 3, {{{100, 50}, {128, 0, 128}}, {{75, 50}, {64, 64, 191}}}},
      {"under a later turned tile", lAt("0") + ", " + lTile("0", R"("#0000ff")", R"(, "mLocalRotation": [0, 0, 45])"), 3, {{{100, 50}, kBlue}}},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    mHarness.Engine().ClearScene();
    Load(lCase.mChildren);
    // The count is asked of the renderer that drew, so the case keeps it here instead of calling
    // the fixture's Draw.
    platform::OffscreenRenderer lRenderer(kWidth, kHeight);
    lRenderer.Draw(mHarness.Engine());
    EXPECT_EQ(lRenderer.Renderer()->DrawnCount(), lCase.mDrawn);
    const Picture lPicture = lRenderer.Read();
    for (const auto& [lPoint, lColour] : lCase.mPoints) {
      const Rgb lSeen = At(lPicture, lPoint[0], lPoint[1]);
      EXPECT_TRUE(Near(lSeen, lColour)) << "at " << lPoint[0] << ", " << lPoint[1] << ": " << Name(lSeen) << " not " << Name(lColour);
    }
  }
}

TEST_F(CanvasRendererTest, TextIsPlacedByItsAlignmentAndWrappedInItsRectangle) {
  struct Case {
    const char* mAlignment;
    bool mLeft, mTop;  // the ink lies in this half, horizontally and vertically
  };
  const Case lCases[] = {{"UpperLeft", true, true}, {"UpperRight", false, true}, {"LowerLeft", true, false}, {"LowerRight", false, false}};
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mAlignment);
    mHarness.Engine().ClearScene();
    // The rectangle: x 20..180, y 10..90.
    Load(R"({"name": "Label", "components": [{"type": "RectTransform", "mSizeDelta": [160, 80]},
             {"type": "Text", "mText": "Hi", "mFontSize": 20, "mColor": "#000000", "mAlignment": ")" +
         std::string(lCase.mAlignment) + R"("}]})");
    // Black letters on grey are the only thing unlike the background, so the box is that of the
    // text.
    const Box lInk = InkBox(Draw(), kGrey);
    ASSERT_FALSE(lInk.Empty());
    EXPECT_GE(lInk.mLeft, 20);
    EXPECT_LE(lInk.mRight, 180);
    EXPECT_GE(lInk.mBottom, 10);
    EXPECT_LE(lInk.mTop, 90);
    // The far edge is compared: ink whose right edge is left of the middle lies in the left half
    // as a whole. For right alignment the same comparison must come out false.
    EXPECT_EQ(lInk.mRight < 100, lCase.mLeft) << lInk.mLeft << ".." << lInk.mRight;
    // y points up, so ink belongs to the top half when even its lowest pixel is above the middle.
    EXPECT_EQ(lInk.mBottom > 50, lCase.mTop) << lInk.mBottom << ".." << lInk.mTop;
  }

  // A long text in a narrow rectangle (x 70..130) wraps onto lines that keep inside its width.
  mHarness.Engine().ClearScene();
  Load(R"({"name": "Label", "components": [{"type": "RectTransform", "mSizeDelta": [60, 90]},
           {"type": "Text", "mText": "alpha bravo charlie delta", "mFontSize": 14, "mColor": "#000000", "mAlignment": "UpperCenter"}]})");
  const Box lWrapped = InkBox(Draw(), kGrey);
  ASSERT_FALSE(lWrapped.Empty());
  EXPECT_GE(lWrapped.mLeft, 70);
  EXPECT_LE(lWrapped.mRight, 130);
  EXPECT_GT(lWrapped.mTop - lWrapped.mBottom, 3 * 14) << "at least three lines";
}

TEST_F(CanvasRendererTest, AnImageShowsTheVideoPicturesOfThePlayerOnItsObject) {
  // The image finds the player because both are components of the same object. White as the tint
  // leaves the video's colours unchanged.
  Load(Box100x50(R"({"type": "Image", "mColor": "#ffffff"}, {"type": "VideoPlayer"})"));
  auto* lPlayer = mHarness.Find("/Canvas/Box")->GetComponent<platform::VideoPlayer>();
  ASSERT_NE(lPlayer, nullptr);
  // Without a picture the image is drawn as it is.
  EXPECT_TRUE(Near(At(Draw(), 100, 50), {255, 255, 255}));

  auto lTexture = std::make_shared<platform::RenderTexture>(2, 1);
  const std::uint8_t lPixels[] = {255, 0, 0, 255, 0, 0, 255, 255};  // red, blue
  std::copy(std::begin(lPixels), std::end(lPixels), lTexture->Pixels());
  // The pixels are written straight into the texture's memory; MarkWritten is what announces that
  // there is a picture.
  lTexture->MarkWritten();
  lPlayer->SetTargetTexture(lTexture);
  // The same renderer makes all the following draws, so that the later pictures test the refresh
  // of a texture already in use, not a first upload.
  platform::OffscreenRenderer lRenderer(kWidth, kHeight);
  lRenderer.Draw(mHarness.Engine());
  // Two video pixels are stretched over 100, so each fills a half. The points are close to the
  // outer edges, away from the middle, where scaling could mix red and blue.
  EXPECT_TRUE(Near(At(lRenderer.Read(), 55, 50), {255, 0, 0})) << Name(At(lRenderer.Read(), 55, 50));
  EXPECT_TRUE(Near(At(lRenderer.Read(), 145, 50), {0, 0, 255}));
  // A new picture is uploaded on the next draw.
  const std::uint8_t lGreen[] = {0, 255, 0, 255, 0, 255, 0, 255};
  std::copy(std::begin(lGreen), std::end(lGreen), lTexture->Pixels());
  lTexture->MarkWritten();
  lRenderer.Draw(mHarness.Engine());
  EXPECT_TRUE(Near(At(lRenderer.Read(), 55, 50), {0, 255, 0})) << Name(At(lRenderer.Read(), 55, 50));
  // Once the player holds no picture, the image is drawn as it is again.
  lTexture->DiscardContents();
  // The player still has its target texture; only the contents are gone, and that is enough to
  // bring back the white image.
  lRenderer.Draw(mHarness.Engine());
  EXPECT_TRUE(Near(At(lRenderer.Read(), 55, 50), {255, 255, 255})) << Name(At(lRenderer.Read(), 55, 50));
}

TEST_F(CanvasRendererTest, OnlyAChangedPictureIsDrawnAgain) {
  Load(R"({"name": "Group", "components": [{"type": "CanvasGroup"}], "children": [
            {"name": "Box", "components": [{"type": "RectTransform", "mSizeDelta": [100, 50]},
               {"type": "Image", "mColor": "#ff0000"}, {"type": "VideoPlayer"}, {"type": "Button"}]},
            {"name": "Label", "components": [{"type": "RectTransform", "mSizeDelta": [160, 80]},
               {"type": "Text", "mText": "Hi", "mFontSize": 20, "mColor": "#000000"}]},
            {"name": "Aside", "components": [{"type": "RectTransform", "mSizeDelta": [10, 10]}]}]})");
  auto* lBox = mHarness.Find("/Canvas/Group/Box");
  auto* lRect = lBox->GetComponent<platform::RectTransform>();
  auto* lImage = lBox->GetComponent<platform::Image>();
  auto* lButton = lBox->GetComponent<platform::Button>();
  auto* lLabel = mHarness.Find("/Canvas/Group/Label");
  auto* lText = lLabel->GetComponent<platform::Text>();
  auto* lGroup = mHarness.Find("/Canvas/Group")->GetComponent<platform::CanvasGroup>();
  // Attached before the first drawing but not yet written, so that the later MarkWritten is a
  // change of its own.
  auto lVideo = std::make_shared<platform::RenderTexture>(2, 2);
  lBox->GetComponent<platform::VideoPlayer>()->SetTargetTexture(lVideo);
  std::string lError;
  // Made beforehand, so that the sprite entry in the list does nothing but set it.
  const auto lCoin = platform::Sprite::FromEmoji("🪙", lError);
  platform::SceneObject* lAdded = nullptr;
  // The order matters. Each entry acts on the state the earlier ones left and must really alter
  // it: enabling the text needs it disabled first, and the entries on lAdded need the one that
  // creates it. An empty object shows nothing, yet adding it still counts as a change. Hiding the
  // box comes last, because the closing pixel check relies on it.
  const std::pair<const char*, std::function<void()>> lChanges[] = {
      {"colour", [&] { lImage->SetColor({0.0f, 1.0f, 0.0f, 1.0f}); }},
      {"place", [&] { lRect->SetAnchoredPosition({5.0f, 0.0f}); }},
      {"size", [&] { lRect->SetSizeDelta({90.0f, 50.0f}); }},
      {"anchors", [&] { lRect->SetAnchorMax({0.6f, 0.5f}); }},
      {"pivot", [&] { lRect->SetPivot({0.4f, 0.5f}); }},
      {"turn", [&] { lRect->SetLocalEulerAngles({0.0f, 0.0f, 10.0f}); }},
      {"scale", [&] { lRect->SetLocalScale({0.9f, 0.9f, 1.0f}); }},
      {"position on the screen", [&] { lRect->SetPosition({90.0f, 50.0f, 0.0f}); }},
      {"fill", [&] { lImage->SetFillAmount(0.5f); }},
      {"sprite", [&] { lImage->SetSprite(lCoin); }},
      {"text", [&] { lText->SetText("Ho"); }},
      {"font size", [&] { lText->SetFontSize(22); }},
      {"a video picture", [&] { lVideo->MarkWritten(); }},
      {"no video picture", [&] { lVideo->DiscardContents(); }},
      {"group alpha", [&] { lGroup->SetAlpha(0.5f); }},
      {"not interactable", [&] { lButton->SetInteractable(false); }},
      {"control disabled", [&] { lButton->SetEnabled(false); }},
      {"graphic disabled", [&] { lText->SetEnabled(false); }},
      {"graphic enabled", [&] { lText->SetEnabled(true); }},
      {"moved to another parent", [&] { lLabel->SetParent(mHarness.Find("/Canvas/Group/Aside")); }},
      {"an object added", [&] { lAdded = mHarness.Engine().CreateObject("Added", mHarness.Find("/Canvas")); }},
      {"a graphic added", [&] { lAdded->AddComponent<platform::Image>(); }},
      {"destroyed", [&] {
         // A frame is run after Destroy, so that the removal has taken effect when DrawChanges
         // looks.
         mHarness.Engine().Destroy(lAdded);
         mHarness.Step();
       }},
      {"screen size", [&] { mHarness.Service<platform::Device>().SetScreenSize(kWidth, kHeight - 10); }},
      {"hidden", [&] { lBox->SetActive(false); }},
  };
  // One renderer for the whole test: DrawChanges compares with what this renderer drew before, and
  // a new one would take any scene for a first picture.
  platform::OffscreenRenderer lRenderer(kWidth, kHeight);
  platform::CanvasRenderer& lCanvas = *lRenderer.Renderer();
  EXPECT_TRUE(lCanvas.DrawChanges(mHarness.Engine())) << "the first picture";
  EXPECT_FALSE(lCanvas.DrawChanges(mHarness.Engine()));
  // Frames pass without a change to the scene, so time going by must not be enough to cause a
  // drawing.
  mHarness.Step(3);
  EXPECT_FALSE(lCanvas.DrawChanges(mHarness.Engine())) << "frames that change nothing";
  for (const auto& [lName, lChange] : lChanges) {
    SCOPED_TRACE(lName);
    lChange();
    EXPECT_TRUE(lCanvas.DrawChanges(mHarness.Engine()));
    // The second call shows that a change is used up by being drawn; without it, a renderer that
    // redraws every time would pass.
    EXPECT_FALSE(lCanvas.DrawChanges(mHarness.Engine()));
  }
  // Setting what is already there changes nothing.
  lImage->SetColor(lImage->GetColor());
  lText->SetText(lText->GetText());
  lGroup->SetAlpha(lGroup->Alpha());
  EXPECT_FALSE(lCanvas.DrawChanges(mHarness.Engine()));
  // The clear colour belongs to the renderer and not to the scene, so it has to be noticed without
  // any change in the engine.
  lCanvas.mClearColor = {0.0f, 0.0f, 1.0f, 1.0f};
  EXPECT_TRUE(lCanvas.DrawChanges(mHarness.Engine())) << "clear colour";
  // The box was hidden by the last entry of the list, so the background shows where it stood.
  EXPECT_TRUE(Near(At(lRenderer.Read(), 100, 50), kGrey)) << "the last change was drawn";
  EXPECT_EQ(mHarness.ErrorCount(), 0u);
}

// A drawn field written past its setter is not counted; the signature that still frames compare now
// and then finds it, says so and draws it.
TEST_F(CanvasRendererTest, AnUncountedWriteIsFoundAndDrawn) {
  Load(Box100x50(R"({"type": "Image", "mColor": "#ff0000"})"));
  auto* lImage = mHarness.Find("/Canvas/Box")->GetComponent<platform::Image>();
  platform::OffscreenRenderer lRenderer(kWidth, kHeight);
  platform::CanvasRenderer& lCanvas = *lRenderer.Renderer();
  EXPECT_TRUE(lCanvas.DrawChanges(mHarness.Engine()));
  // Writes the field directly where SetColor would have counted the change, so the next
  // DrawChanges may still take the picture for unchanged.
  lImage->mColor = {0.0f, 0.0f, 1.0f, 1.0f};
  // Counts the calls that drew nothing. The limit of 240 ends the loop if the write is never
  // found, and the check below then fails, as it allows fewer than 120, two seconds at 60 frames a
  // second.
  int lStill = 0;
  while (lStill < 240 && !lCanvas.DrawChanges(mHarness.Engine())) ++lStill;
  EXPECT_LT(lStill, 120) << "found within two seconds of still frames";
  EXPECT_TRUE(Near(At(lRenderer.Read(), 100, 50), {0, 0, 255}));
  // Here an error in the log is the wanted result, so there is no check for zero errors as in
  // other tests.
  EXPECT_TRUE(mHarness.LogHasError("CanvasRenderer.DrawChanges(): the picture changed without a counted change"));
}

TEST_F(CanvasRendererTest, TheHeadlessScreenshotIsWrittenAtItsFrame) {
  Load(Box100x50(R"({"type": "Image", "mColor": "#ff0000"})"));
  // The folder "shots" is not created by the test, so the screenshot can only succeed if writing
  // it makes the folder too.
  platform::ScreenshotSystem lShot(mHarness.Engine(), mDir / "shots" / "frame3.png", 3);
  mHarness.Step(2);
  EXPECT_FALSE(lShot.IsWritten());
  // Two steps were too few for frame 3; two more take the engine past it, and the file must exist
  // by then.
  mHarness.Step(2);
  ASSERT_TRUE(lShot.IsWritten());
  Picture lPicture;
  std::string lError;
  ASSERT_TRUE(platform::LoadPng(mDir / "shots" / "frame3.png", lPicture, lError)) << lError;
  EXPECT_EQ(lPicture.mWidth, kWidth);
  EXPECT_EQ(lPicture.mHeight, kHeight);
  EXPECT_TRUE(Near(At(lPicture, 100, 50), {255, 0, 0}));
  EXPECT_TRUE(mHarness.LogHasInfo("screenshot of frame 3 written to"));
}

}  // namespace

namespace {

TEST_F(CanvasRendererTest, AnEmojiSpriteDrawsThePictureFontsColours) {
  // A coin is gold in the middle, on the grey background around it.
  Load(Box100x50(R"({"type": "Image", "mSprite": "emoji:🪙"})"));
  const Picture lPicture = Draw();
  const Rgb lMiddle = At(lPicture, 100, 50);
  // The limits are those of IsGold, checked one channel at a time so that a failure shows which
  // one is off.
  EXPECT_GT(lMiddle[0], 180) << Name(lMiddle);
  EXPECT_GT(lMiddle[1], 120) << Name(lMiddle);
  EXPECT_LT(lMiddle[2], 110) << Name(lMiddle);
  EXPECT_TRUE(Near(At(lPicture, 52, 27), kGrey)) << "the picture keeps its transparent corners";
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

}  // namespace

namespace {

bool IsGold(const Rgb& aColour) { return aColour[0] > 180 && aColour[1] > 120 && aColour[2] < 110; }
// Measures how far apart the channels are. Greys, black and white have a spread of 0, and so do
// the blended edges of black letters on the grey background, so only coloured pixels count.
bool IsColourful(const Rgb& aColour) { return std::max({aColour[0], aColour[1], aColour[2]}) - std::min({aColour[0], aColour[1], aColour[2]}) > 60; }

// The bounding box (y up) of the pixels for which aWanted holds.
Box BoxOf(const Picture& aPicture, const std::function<bool(const Rgb&)>& aWanted) {
  // The counterpart of InkBox for pictures with several kinds of content: pixels are chosen by
  // what they are, not by differing from the background, so a coin and the letters beside it can
  // be measured apart.
  Box lBox;
  for (int lY = 0; lY < kHeight; ++lY) {
    for (int lX = 0; lX < kWidth; ++lX) {
      if (!aWanted(At(aPicture, lX, lY))) continue;
      lBox.mLeft = std::min(lBox.mLeft, lX);
      lBox.mRight = std::max(lBox.mRight, lX);
      lBox.mBottom = std::min(lBox.mBottom, lY);
      lBox.mTop = std::max(lBox.mTop, lY);
    }
  }
  return lBox;
}

// The rectangle is centred and as high as the screen, so only aWidth limits the text: 200 is the
// full width, 90 gives x 55..145. aText is pasted into JSON as it is, so it must not contain
// quotes or backslashes.
std::string Label(const std::string& aText, int aWidth, int aFontSize, const std::string& aColour = "#000000") {
  return R"({"name": "Label", "components": [{"type": "RectTransform", "mSizeDelta": [)" + std::to_string(aWidth) +
         R"(, 100]}, {"type": "Text", "mText": ")" + aText + R"(", "mFontSize": )" + std::to_string(aFontSize) + R"(, "mColor": ")" +
         aColour + R"(", "mAlignment": "MiddleCenter"}]})";
}

TEST_F(CanvasRendererTest, EmojiInATextAreDrawnFromThePictureFontInTheirOwnColours) {
  // Black letters on both sides of a gold coin: the text's colour does not tint the picture.
  Load(Label("a 🪙 b", 200, 30));
  const Picture lPicture = Draw();
  const Box lCoin = BoxOf(lPicture, IsGold);
  // Only nearly black pixels count, which leaves out the grey background and the soft edges of the
  // letters.
  const Box lLetters = BoxOf(lPicture, [](const Rgb& aColour) { return aColour[0] < 40 && aColour[1] < 40 && aColour[2] < 40; });
  ASSERT_FALSE(lCoin.Empty());
  ASSERT_FALSE(lLetters.Empty());
  // Dark pixels must reach beyond the coin on both sides, which shows that the picture took its
  // place within the line and was not drawn over or after the letters.
  EXPECT_LT(lLetters.mLeft, lCoin.mLeft);
  EXPECT_GT(lLetters.mRight, lCoin.mRight);
  // About as high as the line: the font's 30 pixels, give or take the picture's margin.
  EXPECT_GT(lCoin.mTop - lCoin.mBottom, 24);
  EXPECT_LT(lCoin.mTop - lCoin.mBottom, 40);
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

TEST_F(CanvasRendererTest, AnEmojiSequenceIsOnePicture) {
  // Pictures joined (a flag and a rainbow), a flag of two letters, a keycap, a skin tone, a selector that makes a symbol a picture.
  for (const char* lText : {"🏳️‍🌈", "🇫🇷", "1️⃣", "👍🏽", "❤️"}) {
    SCOPED_TRACE(lText);
    mHarness.Engine().ClearScene();
    Load(Label(lText, 200, 30));
    // A sequence drawn with plain letter shapes would be black on grey and leave this box empty.
    const Box lInk = BoxOf(Draw(), IsColourful);
    ASSERT_FALSE(lInk.Empty()) << "drawn in colour";
    // One picture at this size is about 37 pixels wide, so two side by side would take some 74 and
    // exceed the limit.
    EXPECT_LT(lInk.mRight - lInk.mLeft, 45) << "one picture wide, not several";
  }
}

TEST_F(CanvasRendererTest, EmojiCountInTheWidthOfALineAndAreNeverCut) {
  // Four coins of about 37 pixels in a rectangle of 90 (x 55..145): two a line, on two lines.
  Load(Label("🪙🪙🪙🪙", 90, 30));
  const Picture lPicture = Draw();
  // Two coins take about 74 of the 90 pixels and a third would need 111, so the line must break
  // after the second. One line is less than 40 high, so more than 60 needs two.
  const Box lCoins = BoxOf(lPicture, IsGold);
  ASSERT_FALSE(lCoins.Empty());
  EXPECT_GE(lCoins.mLeft, 55);
  EXPECT_LE(lCoins.mRight, 145);
  EXPECT_GT(lCoins.mTop - lCoins.mBottom, 60) << "two lines";
  EXPECT_GT(lCoins.mRight - lCoins.mLeft, 60) << "two coins a line";
}

TEST_F(CanvasRendererTest, ATextOfBestFitIsDrawnSmallerToFitItsRectangleAndNeverLarger) {
  // A rectangle of 160 × 24 (x 20..180, y 38..62).
  auto lLabel = [](const std::string& aText, int aFontSize, bool aBestFit) {
    return R"({"name": "Label", "components": [{"type": "RectTransform", "mSizeDelta": [160, 24]}, {"type": "Text", "mText": ")" + aText +
           R"(", "mFontSize": )" + std::to_string(aFontSize) + R"(, "mColor": "#000000", "mAlignment": "MiddleCenter", "mBestFit": )" +
           (aBestFit ? "true" : "false") + "}]}";
  };
  struct Case {
    const char* mName;
    std::string mText;
    int mFontSize;
  };
  const Case lCases[] = {{"two lines too high", "Money through the stages of life", 20}, {"a picture too high", "🪙", 60},
                         {"one word too wide", "Moneymoneymoney", 30}};
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    mHarness.Engine().ClearScene();
    Load(lLabel(lCase.mText, lCase.mFontSize, false));
    const Box lAsSet = InkBox(Draw(), kGrey);
    ASSERT_FALSE(lAsSet.Empty());
    // Confirms first that the text does not fit at its set size. Otherwise the checks after it
    // would pass even if best fit did nothing.
    EXPECT_TRUE(lAsSet.mBottom < 38 || lAsSet.mTop > 62 || lAsSet.mLeft < 20 || lAsSet.mRight > 180) << "spills out as set";
    mHarness.Engine().ClearScene();
    Load(lLabel(lCase.mText, lCase.mFontSize, true));
    const Box lFitted = InkBox(Draw(), kGrey);
    ASSERT_FALSE(lFitted.Empty());
    EXPECT_GE(lFitted.mBottom, 38);
    EXPECT_LE(lFitted.mTop, 62);
    EXPECT_GE(lFitted.mLeft, 20);
    EXPECT_LE(lFitted.mRight, 180);
    // As large as fits: the ink fills most of the height or of the width.
    EXPECT_TRUE(lFitted.mTop - lFitted.mBottom > 12 || lFitted.mRight - lFitted.mLeft > 120) << lFitted.mLeft << ".." << lFitted.mRight;
  }
  // A text that fits as set is drawn as set.
  mHarness.Engine().ClearScene();
  Load(lLabel("Hi", 12, false));
  const Box lSmall = InkBox(Draw(), kGrey);
  mHarness.Engine().ClearScene();
  Load(lLabel("Hi", 12, true));
  const Box lSmallFitted = InkBox(Draw(), kGrey);
  // Sizes are compared for equality: best fit may only shrink, so a text of 12 in a rectangle 24
  // high must not grow to fill it.
  EXPECT_EQ(lSmallFitted.mTop - lSmallFitted.mBottom, lSmall.mTop - lSmall.mBottom);
  EXPECT_EQ(lSmallFitted.mRight - lSmallFitted.mLeft, lSmall.mRight - lSmall.mLeft);
}

// A picture that greys with its control: gold while the button can be pressed, greys (with the same
// shape) while it cannot; one that does not ask for it keeps its colours.
TEST_F(CanvasRendererTest, APictureThatGreysWithItsControlIsDrawnInGreysWhileTheControlCannotBePressed) {
  struct Case {
    bool mInteractable;
    bool mGreyWithControl;
    bool mGreys;
  };
  for (const Case lCase : {Case{true, true, false}, Case{false, true, true}, Case{false, false, false}}) {
    SCOPED_TRACE(std::string(lCase.mInteractable ? "pressable" : "not pressable") + (lCase.mGreyWithControl ? ", greys with it" : ""));
    // The button is on the parent and the picture on its child, so the image has to look up the
    // hierarchy for the control it greys with.
    Load(R"({"name": "Tile", "components": [{"type": "RectTransform", "mSizeDelta": [100, 50]}, {"type": "Button", "mInteractable": )" +
         std::string(lCase.mInteractable ? "true" : "false") + R"(}], "children": [)" +
         Box100x50(R"({"type": "Image", "mSprite": "emoji:🪙", "mRaycastTarget": false, "mGreyWithControl": )" +
                   std::string(lCase.mGreyWithControl ? "true" : "false") + "}") +
         "]}");
    const Rgb lMiddle = At(Draw(), 100, 50);
    EXPECT_EQ(IsGold(lMiddle), !lCase.mGreys) << Name(lMiddle);
    if (lCase.mGreys) {
      // A grey has equal channels; the 2 leaves room for rounding.
      EXPECT_LE(std::max({lMiddle[0], lMiddle[1], lMiddle[2]}) - std::min({lMiddle[0], lMiddle[1], lMiddle[2]}), 2) << Name(lMiddle);
      EXPECT_GT(lMiddle[0], 100) << "as light as the gold: " << Name(lMiddle);
    }
  }
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

}  // namespace

namespace {

// Pictures and texts are drawn from a few shared textures, and what is no longer shown gives its
// texture back.
TEST_F(CanvasRendererTest, PicturesAndTextsShareATextureThatIsFreedOnceTheyAreGone) {
  Load(Box100x50(R"({"type": "Image", "mSprite": "emoji:🪙"})") + ", " + Label("Hi 🏦", 200, 20) + ", " +
       R"({"name": "Other", "components": [{"type": "RectTransform", "mSizeDelta": [30, 30]}, {"type": "Image", "mSprite": "emoji:🎁"}]},
          {"name": "Big", "components": [{"type": "RectTransform", "mSizeDelta": [4000, 20]}, {"type": "Text", "mText": "Far too big", "mFontSize": 400}]})");
  platform::OffscreenRenderer lRenderer(kWidth, kHeight);
  lRenderer.Draw(mHarness.Engine());
  // The background, the coin, the label, the gift and the big text. The label counts once although
  // it holds both letters and a picture.
  EXPECT_EQ(lRenderer.Renderer()->DrawnCount(), 5u);
  EXPECT_EQ(lRenderer.Renderer()->TextureCount(), 2u) << "one page, and the text larger than a page on its own";
  EXPECT_TRUE(IsGold(At(lRenderer.Read(), 100, 50))) << "the coin drawn from its place on the page: " << Name(At(lRenderer.Read(), 100, 50));
  // A renderer that lost its textures' contents: they are made again as they are drawn.
  lRenderer.Renderer()->ForgetTextures();
  EXPECT_EQ(lRenderer.Renderer()->TextureCount(), 0u);
  lRenderer.Draw(mHarness.Engine());
  // Back to the same number as before, so the remade pictures share a page again and do not get a
  // texture each.
  EXPECT_EQ(lRenderer.Renderer()->TextureCount(), 2u);
  EXPECT_TRUE(IsGold(At(lRenderer.Read(), 100, 50))) << "drawn again: " << Name(At(lRenderer.Read(), 100, 50));
  mHarness.Engine().ClearScene();
  // Only the plain background is left, and a plain colour needs no texture.
  Load("");
  // Nothing happens here but drawing, so the textures must be released by Draw itself, within this
  // number of draws without use.
  for (int lDraw = 0; lDraw < 302; ++lDraw) lRenderer.Draw(mHarness.Engine());
  EXPECT_EQ(lRenderer.Renderer()->TextureCount(), 0u);
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

}  // namespace
