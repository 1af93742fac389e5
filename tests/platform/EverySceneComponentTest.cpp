// One scene file that uses every component of the platform layer loads and runs headless.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/TypeInfo.h"
#include "platform/device/Device.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"
#include "support/Harness.h"
#include "support/MediaFiles.h"

namespace {

// Builds one scene that holds the platform's components together, with short generated media, and
// runs it for longer than its media last. The scene is parsed first and walked while the test
// still owns it, to prove that the listed component types are really present. Only then is it
// handed to the engine and stepped. Success means no logged error, a prepared video with the
// expected frame count and a sound object that kept its setting. The media names in the text must
// match the files the test writes into its content folder.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "mReferenceResolution": [1920, 1080]}],
   "children": [
     {"name": "Screen", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]},
        {"type": "CanvasGroup"},
        {"type": "Animation", "mPlayOnStart": "Show", "mClips": [{"mName": "Show", "mLength": 1, "mTracks": [
           {"mProperty": "Alpha", "mKeys": [{"mTime": 0, "mValue": 0}, {"mTime": 1, "mValue": 1}]}]}]}],
      "children": [
        {"name": "Video", "components": [{"type": "RectTransform", "mSizeDelta": [640, 360]}, {"type": "Image"},
           {"type": "VideoPlayer", "mSource": "VideoClip", "mClip": "clip.mp4", "mPlayOnAwake": true}]},
        {"name": "Play", "components": [{"type": "RectTransform", "mAnchoredPosition": [0, -300], "mSizeDelta": [300, 120]},
           {"type": "Image", "mColor": "#2a9d8f"},
           {"type": "Button", "mOnClick": [{"target": "/Sound", "operation": "Play"}]}],
         "children": [{"name": "Label", "components": [{"type": "Text", "mText": "Play", "mRaycastTarget": false}]}]},
        {"name": "Mute", "components": [{"type": "RectTransform", "mAnchoredPosition": [400, -300], "mSizeDelta": [80, 80]},
           {"type": "Image"}, {"type": "Toggle", "mGraphic": "Check"}],
         "children": [{"name": "Check", "components": [{"type": "Image", "mRaycastTarget": false}]}]},
        {"name": "Volume", "components": [{"type": "RectTransform", "mAnchoredPosition": [0, 300], "mSizeDelta": [600, 40]},
           {"type": "Image"}, {"type": "Slider", "mValue": 0.5, "mFillRect": "Fill"}],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
        {"name": "Hotspot", "components": [{"type": "RectTransform", "mSizeDelta": [50, 50]}, {"type": "Image"},
           {"type": "PointerTrigger", "mOnPointerDown": [{"target": "/Sound", "operation": "Stop"}]}]},
        {"name": "Runner", "tag": "Player", "components": [{"type": "RectTransform", "mSizeDelta": [50, 50]}, {"type": "BoxTrigger"}]},
        {"name": "Coin", "components": [{"type": "RectTransform", "mSizeDelta": [50, 50]}, {"type": "BoxTrigger"}]}]}]},
  {"name": "Sound", "components": [{"type": "AudioSource", "mClip": "tone.wav", "mPlayOnAwake": true}]}]})";

TEST(EverySceneComponent, OneSceneUsesEveryComponentAndRunsHeadless) {
  test::TempDir lContent;
  // One second at 25 frames a second gives the 25 frames that the test expects of the player at
  // the end.
  ASSERT_TRUE(test::MakeVideo(lContent / "clip.mp4", {.mSeconds = 1.0, .mRate = 25}));
  ASSERT_TRUE(test::MakeTone(lContent / "tone.wav", {.mSeconds = 0.5, .mRate = 8000}));
  test::Harness lHarness;
  lHarness.SetContentFolder(lContent.Path());
  // The same shape as the scaler's reference resolution: 1280/1920 and 720/1080 are both 2/3.
  lHarness.Service<platform::Device>().SetScreenSize(1280, 720);
  platform::LoadedScene lScene = lHarness.Parse(kScene);
  ASSERT_TRUE(lScene.Ok()) << lScene.ErrorText();

  // The scene really holds every component class of the platform layer.
  std::set<std::string> lUsed;
  // A depth-first walk with its own stack instead of recursion. The order of the visits does not
  // matter, because the type names go into a set.
  std::vector<const platform::SceneObject*> lStack;
  for (const auto& lRoot : lScene.mRoots) lStack.push_back(lRoot.get());
  while (!lStack.empty()) {
    const platform::SceneObject* lObject = lStack.back();
    lStack.pop_back();
    for (std::size_t lIndex = 0; lIndex < lObject->ComponentCount(); ++lIndex) lUsed.insert(lObject->GetComponentAt(lIndex)->TypeName());
    for (std::size_t lIndex = 0; lIndex < lObject->ChildCount(); ++lIndex) lStack.push_back(lObject->GetChild(lIndex));
  }
  // The check goes one way: a listed type missing from the scene fails, but a type missing from
  // this list goes unnoticed. A new component has to be added both here and to the scene text.
  for (const char* lType : {"RectTransform", "Canvas", "CanvasScaler", "Image", "Text", "Button", "Slider", "Toggle",
                            "CanvasGroup", "PointerTrigger", "BoxTrigger", "Animation", "AudioSource", "VideoPlayer"}) {
    EXPECT_TRUE(lUsed.count(lType)) << lType;
  }

  // The scene is moved into the engine, so the walk over its roots has to come before this line.
  // Later lookups go through the harness by path.
  lHarness.Engine().StartScene(std::move(lScene));
  // Long enough to pass the end of the 1 second clip, the 1 second animation and the 0.5 second
  // tone, so errors at their ends are caught too.
  lHarness.StepSeconds(1.5);
  EXPECT_EQ(lHarness.ErrorCount(), 0u) << lHarness.LogText();
  auto* lPlayer = lHarness.Find("/Canvas/Screen/Video")->GetComponent<platform::VideoPlayer>();
  EXPECT_TRUE(lPlayer->IsPrepared());
  EXPECT_EQ(lPlayer->FrameCount(), 25u);
  EXPECT_TRUE(lHarness.Find("/Sound")->GetComponent<platform::AudioSource>()->mPlayOnAwake);
}

}  // namespace
