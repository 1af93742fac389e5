// Every UI, contact and animation component read from one scene file and run headless; sprites.
#include <gtest/gtest.h>

#include <string>

#include "platform/animation/Animation.h"
#include "platform/contacts/BoxTrigger.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerTrigger.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace {

using platform::Vector2;

// The first bytes of a PNG file: signature and header chunk of an aWidth × aHeight RGBA image.
std::string PngHeader(unsigned aWidth, unsigned aHeight) {
  std::string lBytes("\x89PNG\r\n\x1a\n", 8);
  auto lPut = [&](unsigned aValue) {
    // PNG stores its numbers with the highest byte first, so the shift runs from 24 down to 0: 256
    // becomes the bytes 0, 0, 1, 0.
    for (int lShift = 24; lShift >= 0; lShift -= 8) lBytes.push_back(static_cast<char>((aValue >> lShift) & 0xFF));
  };
  // The length field counts just the chunk's data, not its name or check sum: 4 bytes of width, 4
  // of height and the 5 bytes below.
  lPut(13);
  lBytes += "IHDR";
  lPut(aWidth);
  lPut(aHeight);
  // The explicit length is needed because the literal holds zero bytes; built from a plain C
  // string it would end after the first two.
  lBytes += std::string("\x08\x06\x00\x00\x00", 5);
  lPut(0);  // the chunk's check sum (not read)
  return lBytes;
}

// References come in two forms: absolute paths such as /Canvas/Screen/Sound, and names such as
// Check and Fill that are looked up from the component's own object. Several point at objects
// written later in the text, as the Play button does at Sound, so they cannot be resolved while
// the objects are still being read in order. Colours likewise appear both as a hex string and as
// an array of numbers.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Canvas", "components": [
       {"type": "Canvas", "mSortingOrder": 2},
       {"type": "CanvasScaler", "mReferenceResolution": [2048, 1536], "mMatchWidthOrHeight": 0.5}],
     "children": [
       {"name": "Screen", "components": [
          {"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]},
          {"type": "CanvasGroup", "mAlpha": 0.5},
          {"type": "Animation", "mPlayOnStart": "FadeIn", "mClips": [
             {"mName": "FadeIn", "mLength": 0.5, "mTracks": [
                {"mProperty": "Alpha", "mKeys": [{"mTime": 0, "mValue": 0}, {"mTime": 0.5, "mValue": 1}]}]}]}],
        "children": [
          {"name": "Play", "components": [
             {"type": "RectTransform", "mAnchoredPosition": [0, -300], "mSizeDelta": [400, 200], "mLocalRotation": [0, 0, 5]},
             {"type": "Image", "mSprite": "ui/button.png", "mColor": "#ff8800", "mFillAmount": 0.75, "mFillDirection": "BottomToTop"},
             {"type": "Button", "mOnClick": [{"target": "/Canvas/Screen/Sound", "operation": "SetIsOn", "argument": true}]}],
           "children": [{"name": "Label", "components": [
             {"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]},
             {"type": "Text", "mText": "Play", "mFontSize": 48, "mAlignment": "MiddleCenter", "mRaycastTarget": false}]}]},
          {"name": "Sound", "components": [
             {"type": "RectTransform", "mAnchoredPosition": [600, 300], "mSizeDelta": [80, 80]},
             {"type": "Image"},
             {"type": "Toggle", "mIsOn": false, "mGraphic": "Check"}],
           "children": [{"name": "Check", "components": [{"type": "Image", "mRaycastTarget": false}]}]},
          {"name": "Volume", "components": [
             {"type": "RectTransform", "mAnchoredPosition": [0, 300], "mSizeDelta": [600, 40]},
             {"type": "Image"},
             {"type": "Slider", "mValue": 0.3, "mDirection": "RightToLeft", "mFillRect": "Fill"}],
           "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
          {"name": "Hotspot", "components": [
             {"type": "RectTransform", "mAnchorMin": [0, 1], "mAnchorMax": [0, 1], "mPivot": [0, 1], "mSizeDelta": [100, 100]},
             {"type": "Image", "mColor": [1, 1, 1, 0]},
             {"type": "PointerTrigger", "mOnPointerDown": [{"target": "/Canvas/Screen/Sound", "operation": "Flip"}]}]},
          {"name": "Runner", "tag": "Player", "components": [
             {"type": "RectTransform", "mSizeDelta": [50, 50]},
             {"type": "BoxTrigger", "mUseRectangle": false, "mOffset": [0, 10], "mSize": [30, 30]}]}
        ]}
     ]}
  ]
})";

TEST(UiScene, EveryComponentLoadsFromASceneFileAndRuns) {
  test::TempDir lContent;
  lContent.Write("ui/button.png", PngHeader(256, 128));
  test::Harness lHarness;
  // The content folder must hold the picture and be set before Load, because a sprite that cannot
  // be used makes the load itself fail.
  lHarness.SetContentFolder(lContent.Path());
  lHarness.Service<platform::Device>().SetScreenSize(1920, 1080);
  std::string lErrors;
  // A failed load has to stop the test here: the lines below use the results of Find and
  // GetComponent without checking them for null.
  ASSERT_TRUE(lHarness.Load(kScene, &lErrors)) << lErrors;

  auto* lCanvas = lHarness.Find("/Canvas")->GetComponent<platform::Canvas>();
  EXPECT_EQ(lCanvas->mSortingOrder, 2);
  // A 1920 × 1080 screen against the 2048 × 1536 reference with weight 0.5, so the scale is
  // √(0.9375 × 0.703125).
  EXPECT_NEAR(lCanvas->ScaleFactor(), 0.8118988f, 1e-5f);
  auto* lImage = lHarness.Find("/Canvas/Screen/Play")->GetComponent<platform::Image>();
  ASSERT_NE(lImage->GetSprite(), nullptr);
  EXPECT_EQ(lImage->GetSprite()->Width(), 256);
  EXPECT_EQ(lImage->GetSprite()->Height(), 128);
  EXPECT_EQ(lImage->GetSprite()->FileName(), "ui/button.png");
  EXPECT_EQ(lImage->GetColor(), (platform::Color{1.0f, 0x88 / 255.0f, 0.0f, 1.0f}));
  EXPECT_FLOAT_EQ(lImage->FillAmount(), 0.75f);
  EXPECT_EQ(lImage->mFillDirection, platform::FillDirection::BottomToTop);
  auto* lLabel = lHarness.Find("/Canvas/Screen/Play/Label")->GetComponent<platform::Text>();
  EXPECT_EQ(lLabel->GetText(), "Play");
  EXPECT_EQ(lLabel->FontSize(), 48);
  EXPECT_EQ(lLabel->mAlignment, platform::TextAlignment::MiddleCenter);
  EXPECT_FALSE(lLabel->IsRaycastTarget());
  EXPECT_EQ(lHarness.Find("/Canvas/Screen/Play")->GetComponent<platform::RectTransform>()->LocalEulerAngles().z, 5.0f);
  auto* lToggle = lHarness.Find("/Canvas/Screen/Sound")->GetComponent<platform::Toggle>();
  EXPECT_FALSE(lToggle->IsOn());
  // The toggle applies its loaded state to its graphic: off means that the Check image is
  // disabled, although the scene file does not say so for the image itself.
  EXPECT_FALSE(lHarness.Find("/Canvas/Screen/Sound/Check")->GetComponent<platform::Image>()->IsEnabled());
  auto* lSlider = lHarness.Find("/Canvas/Screen/Volume")->GetComponent<platform::Slider>();
  EXPECT_FLOAT_EQ(lSlider->Value(), 0.3f);
  // The slider drives the fill through its anchors. From right to left, a value of 0.3 covers the
  // last 30% of the width, so the left anchor is 1 - 0.3 = 0.7.
  EXPECT_FLOAT_EQ(lHarness.Find("/Canvas/Screen/Volume/Fill")->GetComponent<platform::RectTransform>()->mAnchorMin.x, 0.7f);
  auto* lTrigger = lHarness.Find("/Canvas/Screen/Runner")->GetComponent<platform::BoxTrigger>();
  // The box is centred on the offset (0, 10), so its lower-left corner is (0 - 15, 10 - 15). With
  // mUseRectangle off, the 50 × 50 rectangle has no part in it.
  EXPECT_EQ(lTrigger->LocalBox(), (platform::Rect{-15, -5, 30, 30}));
  auto* lGroup = lHarness.Find("/Canvas/Screen")->GetComponent<platform::CanvasGroup>();
  // Loading alone does not start the FadeIn clip; the group still has the alpha from the scene
  // file.
  EXPECT_FLOAT_EQ(lGroup->Alpha(), 0.5f);

  // Running: the fade plays from its start, a tap on the button switches the sound on through its
  // scene event, and a press on the hotspot in the top-left corner flips it off again.
  lHarness.StepFrame(0.25);
  EXPECT_FLOAT_EQ(lGroup->Alpha(), 0.0f);
  lHarness.StepFrame(0.25);
  EXPECT_FLOAT_EQ(lGroup->Alpha(), 0.5f);
  test::Tap(lHarness, "/Canvas/Screen/Play");
  EXPECT_TRUE(lToggle->IsOn());
  EXPECT_TRUE(lHarness.Find("/Canvas/Screen/Sound/Check")->GetComponent<platform::Image>()->IsEnabled());
  // Touch positions are pixels from the bottom left. The hotspot is 100 canvas units, about 81
  // pixels, on each side, so it covers x from 0 to 81 and y from about 999 to 1080. Its image has
  // alpha 0 and must still receive the press.
  test::TouchDown(lHarness, Vector2(20, 1060));
  // Checked before the finger is lifted, because the event belongs to the press and not to a
  // completed tap.
  EXPECT_FALSE(lToggle->IsOn());
  test::TouchUp(lHarness);
  // Here the toggle is tapped directly and flips itself, without a scene event from another
  // object.
  test::Tap(lHarness, "/Canvas/Screen/Sound");
  EXPECT_TRUE(lToggle->IsOn());
  EXPECT_EQ(lHarness.ErrorCount(), 0u) << lHarness.LogText();
}

// The file content is a std::string because the cut-off header contains zero bytes, which a C
// string would lose. mMessage need only be a part of the reported error.
struct BadSprite {
  const char* mName;
  std::string mBytes;
  const char* mMessage;
};
void PrintTo(const BadSprite& aCase, std::ostream* aOut) { *aOut << aCase.mName; }
class BadSprites : public ::testing::TestWithParam<BadSprite> {};

TEST_P(BadSprites, AreSceneErrors) {
  test::TempDir lContent;
  lContent.Write("ui/bad.png", GetParam().mBytes);
  test::Harness lHarness;
  lHarness.SetContentFolder(lContent.Path());
  std::string lErrors;
  EXPECT_FALSE(lHarness.Load(R"({"objects": [{"name": "A", "components": [{"type": "Image", "mSprite": "ui/bad.png"}]}]})", &lErrors));
  // The error has to name the place in the scene file, object and component by index and then the
  // field, as well as the reason.
  EXPECT_NE(lErrors.find("/objects/0/components/0/mSprite: cannot use"), std::string::npos) << lErrors;
  EXPECT_NE(lErrors.find(GetParam().mMessage), std::string::npos) << lErrors;
}

// CutShort keeps 20 of the header's bytes: 8 of signature, 4 of length, 4 of chunk name and 4 of
// width, so the height is missing. HugeHeight is 2^31, one more than a signed 32-bit integer can
// hold.
INSTANTIATE_TEST_SUITE_P(Files, BadSprites,
                         ::testing::Values(BadSprite{"Text", "hello, not a picture", "not a PNG file"},
                                           BadSprite{"Empty", "", "not a PNG file"},
                                           BadSprite{"CutShort", PngHeader(10, 10).substr(0, 20), "the PNG file has no valid header"},
                                           BadSprite{"ZeroWidth", PngHeader(0, 10), "the PNG file has an invalid size 0 x 10"},
                                           BadSprite{"HugeHeight", PngHeader(10, 0x80000000u), "an invalid size"}),
                         [](const auto& aInfo) { return std::string(aInfo.param.mName); });

TEST(Sprite, LoadsFromCodeAndAMissingFileIsReported) {
  test::TempDir lFolder;
  std::string lError;
  const auto lSprite = platform::Sprite::Load(lFolder.Write("coin.png", PngHeader(64, 32)), lError);
  ASSERT_NE(lSprite, nullptr) << lError;
  EXPECT_EQ(lSprite->Width(), 64);
  EXPECT_EQ(lSprite->Height(), 32);
  // A missing file is an ordinary failure: the result is null and the reason goes into the
  // caller's string, with no scene or harness involved.
  EXPECT_EQ(platform::Sprite::Load(lFolder / "none.png", lError), nullptr);
  EXPECT_EQ(lError, "cannot open the file");
}

}  // namespace
